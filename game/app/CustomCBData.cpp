// The installed-app test used when an entry of the cross-promotion list is chosen.
#include "game/app/CustomCBData.h"

#include <mutex>

namespace {
// The test is installed on the main thread and read by the host's getter threads.
std::mutex& checkerMutex() {
    static std::mutex m;
    return m;
}
CustomCBData::InstalledChecker& checker() {
    static CustomCBData::InstalledChecker c;
    return c;
}
}  // namespace

void CustomCBData::setInstalledChecker(InstalledChecker newChecker) {
    std::lock_guard<std::mutex> lock(checkerMutex());
    checker() = std::move(newChecker);
}

bool CustomCBData::hasInstalledChecker() {
    std::lock_guard<std::mutex> lock(checkerMutex());
    return static_cast<bool>(checker());
}

bool CustomCBData::isInstalled() const {
    InstalledChecker current;
    {
        std::lock_guard<std::mutex> lock(checkerMutex());
        current = checker();
    }
    return current ? current(*this) : false;
}
