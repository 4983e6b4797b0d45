// What the host's configuration class reads: the advertising switches and rates and the
// fields of the entry to promote. Each function works at once on the calling thread.
#pragma once

#include <string>

namespace AppConfigNatives {

bool getIsStickee();
bool getIsFriendGame();
float getFriendGameRate();
bool getIsMoreGame();
float getShowCBRateMiniGame();
float getShowCBRateGame();
float getHBannerShowTime();

// The entry to promote now: its id, or -1, and its texts, or empty, when there is none.
int getCustomCBDataTheId();
std::string getCustomCBDataName();
std::string getCustomCBDataBundleId();
std::string getCustomCBDataStoreURL();
std::string getCustomCBDataLocalImagePath();
// The host has shown the entry to promote.
void setCurrentCustomCBShowed();

}  // namespace AppConfigNatives
