// The configuration facade's entry points; they log until the remote configuration exists.
#include "game/app/AppConfig.h"

#include "engine/core/Log.h"

AppConfig* AppConfig::getInstance() {
    static AppConfig* instance = new AppConfig();
    return instance;
}

void AppConfig::doGetConfig(const std::string& appVersion) const {
    engine::logDebug("AppConfig::doGetConfig: app version \"%s\"", appVersion.c_str());
}

void AppConfig::refreshConfig() const { engine::logDebug("AppConfig::refreshConfig"); }
