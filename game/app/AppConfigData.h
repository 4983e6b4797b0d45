// The app configuration in force: advertising switches and rates handed to the host, and
// the version of the cross-promotion list to fetch.
#pragma once

#include <string>

struct AppConfigData {
    bool valid = false;  // an "ads" object has been read into the record
    bool friendGame = false;
    bool moreGame = false;
    bool ratingPage = false;
    float showCBRateMiniGame = 0.5f;
    float showCBRateGame = 1.0f;
    float HBannerShowTime = 2.0f;
    bool stickee = false;
    float friendGameRate = 0.7f;
    std::string ccbVersion = "1.0.0";

    explicit operator bool() const { return valid; }
};
