// Names of the analytics events the game sends through QXAD (a timed event is started and
// never ended by the game).
#pragma once

namespace QXAnalyticsEvents {
// Plain events.
inline constexpr const char* KM_HallScene = "KM_HallScene";
inline constexpr const char* KM_EyeOperation = "KM_EyeOperation";
inline constexpr const char* KM_MouthOperationScene = "KM_MouthOperationScene";
inline constexpr const char* KM_NoseOperationScene = "KM_NoseOperationScene";
inline constexpr const char* MiniGamesFromStart = "MiniGamesFromStart";
inline constexpr const char* AutoDisplay3355kInterstitial = "AutoDisplay3355kInterstitial";
inline constexpr const char* Display3355kInterstitial = "Display3355kInterstitial";
inline constexpr const char* Click3355kOK = "Click3355kOK";
inline constexpr const char* DisplayAutoVideoButton = "DisplayAutoVideoButton";
inline constexpr const char* ClickAutoVideoButton = "ClickAutoVideoButton";
inline constexpr const char* ClickAutoVideoCloseButton = "ClickAutoVideoCloseButton";
inline constexpr const char* RewardedVideoToUnlockTools = "RewardedVideoToUnlockTools";
// Timed events.
inline constexpr const char* MiniGames = "MiniGames";
inline constexpr const char* RewardedVideo = "RewardedVideo";
}  // namespace QXAnalyticsEvents
