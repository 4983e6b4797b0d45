// The configuration facade: start-up hands it the app version and asks for refreshes; the
// host's natives read the advertising switches and rates and the entry to promote through it.
#pragma once

#include <string>

#include "game/app/CustomCBData.h"

class AppConfig {
public:
    static AppConfig* getInstance();

    // Fields of the app configuration in force (loaded from the cache or the package on
    // first use; the record's defaults when there is none). Any thread.
    virtual bool getIsFriendGame() const;
    virtual bool getIsMoreGame() const;
    virtual bool getIsRatingPage() const;
    virtual float getShowCBRateMiniGame() const;
    virtual float getShowCBRateGame() const;
    virtual float getHBannerShowTime() const;
    virtual bool getIsStickee() const;
    virtual float getFriendGameRate() const;

    // Main thread: the documents come from "<server>/configs" and "<server>/promotion" (an
    // https:// address) instead of the build's own host; empty keeps the build's.
    void useConfigServer(const std::string& server) const;
    // Main thread: keeps the version and asks for a refresh.
    void doGetConfig(const std::string& appVersion) const;
    // Main thread: a refresh, throttled to one attempt sequence per 90 s.
    void refreshConfig() const;

    // Any thread: the entry to promote now (id -1 when none), and marking it as shown.
    CustomCBData getCustomCBData() const;
    void setCurrentCustomCBShowed() const;

protected:
    AppConfig() = default;
    virtual ~AppConfig() = default;
};
