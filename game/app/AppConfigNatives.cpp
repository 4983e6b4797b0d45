// The configuration natives as plain functions; the exported JNI wrappers convert results.
#include "game/app/AppConfigNatives.h"

#include "game/app/AppConfig.h"

namespace AppConfigNatives {

namespace {

// Each getter makes the whole choice on its own; an entry that is not available gives
// nothing.
template <class Field>
auto fieldOfShownEntry(Field field, decltype(field(CustomCBData{})) none) {
    // One copy serves both the availability test and the field read, so the two cannot disagree
    // within a call. Separate calls can: a mark set between reading the id and reading the name
    // may change the answer. The test also has a side effect, since isAvailable() looks for the
    // icon and starts its download when no file is found.
    const CustomCBData entry = AppConfig::getInstance()->getCustomCBData();
    return entry.isAvailable() ? field(entry) : none;
}

}  // namespace

bool getIsStickee() { return AppConfig::getInstance()->getIsStickee(); }
bool getIsFriendGame() { return AppConfig::getInstance()->getIsFriendGame(); }
float getFriendGameRate() { return AppConfig::getInstance()->getFriendGameRate(); }
bool getIsMoreGame() { return AppConfig::getInstance()->getIsMoreGame(); }
float getShowCBRateMiniGame() { return AppConfig::getInstance()->getShowCBRateMiniGame(); }
float getShowCBRateGame() { return AppConfig::getInstance()->getShowCBRateGame(); }
float getHBannerShowTime() { return AppConfig::getInstance()->getHBannerShowTime(); }

int getCustomCBDataTheId() {
    // isAvailable() refuses an entry whose id is -1, so this fallback can't be confused with the
    // id of an entry that passed.
    return fieldOfShownEntry([](const CustomCBData& e) { return e.id; }, -1);
}
std::string getCustomCBDataName() {
    return fieldOfShownEntry([](const CustomCBData& e) { return e.name; }, std::string());
}
std::string getCustomCBDataBundleId() {
    return fieldOfShownEntry([](const CustomCBData& e) { return e.bundleId; }, std::string());
}
std::string getCustomCBDataStoreURL() {
    return fieldOfShownEntry([](const CustomCBData& e) { return e.storeURL; }, std::string());
}
std::string getCustomCBDataLocalImagePath() {
    // The icon is looked up again here, after isAvailable() has already found it once.
    return fieldOfShownEntry([](const CustomCBData& e) { return e.getLocalImagePath(); }, std::string());
}

void setCurrentCustomCBShowed() { AppConfig::getInstance()->setCurrentCustomCBShowed(); }

}  // namespace AppConfigNatives
