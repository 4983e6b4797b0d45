// The configuration facade: every call goes to the configuration engine.
#include "game/app/AppConfig.h"

#include "engine/core/Log.h"
#include "game/app/AppConfigAux.h"

// Gives the rest of the game one entry point to the configuration and forwards its calls to the
// AppConfigAux singleton, holding no state of its own. The getters each read one field from a
// fresh copy of the whole record, so two calls in a row may straddle a refresh and see different
// records. For another server to be used from the first request on, useConfigServer() has to come
// before doGetConfig().
AppConfig* AppConfig::getInstance() {
    static AppConfig* instance = new AppConfig();
    return instance;
}

bool AppConfig::getIsFriendGame() const { return AppConfigAux::getInstance()->getLocalAppConfigData().friendGame; }
bool AppConfig::getIsMoreGame() const { return AppConfigAux::getInstance()->getLocalAppConfigData().moreGame; }
bool AppConfig::getIsRatingPage() const { return AppConfigAux::getInstance()->getLocalAppConfigData().ratingPage; }
float AppConfig::getShowCBRateMiniGame() const {
    return AppConfigAux::getInstance()->getLocalAppConfigData().showCBRateMiniGame;
}
float AppConfig::getShowCBRateGame() const {
    return AppConfigAux::getInstance()->getLocalAppConfigData().showCBRateGame;
}
float AppConfig::getHBannerShowTime() const {
    return AppConfigAux::getInstance()->getLocalAppConfigData().HBannerShowTime;
}
bool AppConfig::getIsStickee() const { return AppConfigAux::getInstance()->getLocalAppConfigData().stickee; }
float AppConfig::getFriendGameRate() const {
    return AppConfigAux::getInstance()->getLocalAppConfigData().friendGameRate;
}

void AppConfig::useConfigServer(const std::string& server) const {
    if (server.empty()) return;
    // Trailing slashes go first so that joining adds exactly one: "server//" becomes
    // "server/configs". A string of nothing but slashes ends up empty, and setBaseURLs() then
    // refuses the result.
    std::string root = server;
    while (!root.empty() && root.back() == '/') root.pop_back();
    if (AppConfigAux::getInstance()->setBaseURLs(root + "/configs", root + "/promotion"))
        engine::logInfo("AppConfig: configuration from %s", root.c_str());
}

void AppConfig::doGetConfig(const std::string& appVersion) const {
    engine::logDebug("AppConfig::doGetConfig: app version \"%s\"", appVersion.c_str());
    // The version is part of the configuration addresses, so it has to be set before the refresh
    // builds them.
    AppConfigAux::getInstance()->setAppVersion(appVersion);
    refreshConfig();
}

void AppConfig::refreshConfig() const {
    engine::logDebug("AppConfig::refreshConfig");
    AppConfigAux::getInstance()->refreshConfig();
}

CustomCBData AppConfig::getCustomCBData() const { return AppConfigAux::getInstance()->getShowingCustomCBData(); }

void AppConfig::setCurrentCustomCBShowed() const { AppConfigAux::getInstance()->setCurrentCustomCBShowed(); }
