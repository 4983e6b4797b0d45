// Fuzz target: the remote configuration's documents, as the network hands them over. What is
// accepted keeps the documents' rules, and every icon address gives a plain file name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/ConfigDocuments.h"
#include "game/app/IconName.h"

namespace {

constexpr size_t kMaxEntries = 32;

bool isRate(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

// Stays inside the icons' folder: no separator, no dot name, no hidden file.
void checkIconName(const std::string& url) {
    const std::string name = iconFileNameOfUrl(url);
    if (name.empty()) {
        if (!url.empty() && url.back() != '/') std::abort();
        return;
    }
    if (name[0] == '.' || name.size() > kMaxPlainIconNameLength) std::abort();
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    AppConfigData config;
    if (ConfigDocuments::parseAppConfig(text, config)) {
        if (!config.valid) std::abort();
        if (!isRate(config.friendGameRate) || !isRate(config.showCBRateGame) || !isRate(config.showCBRateMiniGame))
            std::abort();
        if (!std::isfinite(config.HBannerShowTime) || config.HBannerShowTime < 0) std::abort();
        if (!ConfigDocuments::isPlainVersionName(config.ccbVersion)) std::abort();
    } else if (config.valid) {
        std::abort();  // a refused document leaves the record as it was
    }

    std::vector<CustomCBData> list;
    if (ConfigDocuments::parseCustomCBList(text, list, kMaxEntries)) {
        if (list.empty() || list.size() > kMaxEntries) std::abort();
        for (const CustomCBData& entry : list) checkIconName(entry.imageURL);
    } else if (!list.empty()) {
        std::abort();
    }
    checkIconName(text);
    return 0;
}
