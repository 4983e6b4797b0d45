// The installed-app test, the shown marks and the availability of a cross-promotion entry.
// The host's getter threads and the main thread share them, so each is behind a mutex.
#include "game/app/CustomCBData.h"

#include <map>
#include <mutex>

#include "engine/services/FileUtils.h"
#include "game/app/CustomCBImageDownload.h"

const CustomCBData emptyCustomCBData{};

namespace {

constexpr const char* kPackagedIconFolder = "Configs/Images/";

// Function-local statics are built on first use and their initialisation is thread-safe, so these
// work even when called during static initialisation.
std::mutex& checkerMutex() {
    static std::mutex m;
    return m;
}
CustomCBData::InstalledChecker& checker() {
    static CustomCBData::InstalledChecker c;
    return c;
}

std::mutex& marksMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, bool>& shownBundleIds() {
    static std::map<std::string, bool> marks;
    return marks;
}

}  // namespace

// Sorts the highest weight first and breaks ties by the lower id: weight 3 with id 9 comes before
// weight 2 with id 1.
bool CustomCBData::operator<(const CustomCBData& other) const {
    if (weight != other.weight) return weight > other.weight;
    return id < other.id;
}

// The cheap id test comes first, so an entry with id -1 causes no file access. The icon test can
// start a download, and it precedes the installed and shown tests, so those entries may have their
// icons fetched too.
bool CustomCBData::isAvailable() const {
    if (id == -1) return false;
    if (getLocalImagePath().empty()) return false;
    if (isInstalled()) return false;
    return !isShown(bundleId);
}

std::string CustomCBData::getLocalImagePath() const {
    const std::string name = CustomCBImageDownload::getImageNameOfUrl(imageURL);
    if (name.empty()) return std::string();
    const engine::FileUtils& files = engine::FileUtils::instance();
    std::string path = files.fullPathForFilename(kPackagedIconFolder + name);
    // A packaged icon wins over a downloaded one. When neither exists, the download is requested
    // and this call returns empty; a later call finds the file once it is there.
    if (path.empty() || !files.isFileExist(path)) path = CustomCBImageDownload::iconPath(name);
    if (!files.isFileExist(path)) {
        path.clear();
        CustomCBImageDownload::getInstance()->downloadImage(imageURL);
    }
    return path;
}

void CustomCBData::setInstalledChecker(InstalledChecker newChecker) {
    std::lock_guard<std::mutex> lock(checkerMutex());
    checker() = std::move(newChecker);
}

bool CustomCBData::hasInstalledChecker() {
    std::lock_guard<std::mutex> lock(checkerMutex());
    return static_cast<bool>(checker());
}

bool CustomCBData::isInstalled() const {
    // The checker is copied under the lock but called after its release, so a slow checker blocks
    // nobody and one that calls setInstalledChecker() cannot deadlock.
    InstalledChecker current;
    {
        std::lock_guard<std::mutex> lock(checkerMutex());
        current = checker();
    }
    return current ? current(*this) : false;
}

void CustomCBData::markShown(const std::string& shownBundleId) {
    std::lock_guard<std::mutex> lock(marksMutex());
    shownBundleIds()[shownBundleId] = true;
}

bool CustomCBData::isShown(const std::string& queriedBundleId) {
    std::lock_guard<std::mutex> lock(marksMutex());
    // Presence of the key is the mark. Marks go by bundle id, so entries sharing one are marked
    // together, until clearShownMarks().
    return shownBundleIds().count(queriedBundleId) != 0;
}

void CustomCBData::clearShownMarks() {
    std::lock_guard<std::mutex> lock(marksMutex());
    shownBundleIds().clear();
}
