// Advertising and analytics through the host: static forwards to the bridge calls; no state.
#pragma once

class QXAD {
public:
    QXAD() = delete;

    // The banner.
    static void loadAD();
    static void showAD(bool visible);
    static void removeAD();
    static void moveAdToTop();
    static void moveAdToBottom();
    // The host's sticky advertisement of `kind` (the game passes 2).
    static void showStickee(bool show, int kind);
    // A full-screen advertisement.
    static void showInmobi();
    static void showInterstritial();
    // Nothing to cache on this platform.
    static void cacheInterstritial();
    // Rewarded videos: when one has been watched the host calls the video-completed native.
    static bool isCacheRewardedVideo();
    static void showRewardedVideo();
    static void showUnityAds();
    // Analytics events (names from QXAnalyticsEvents.h).
    static void logFlurryEvent(const char* name);
    static void logFlurryTimedEvent(const char* name);
    static void endFlurryTimedEvent(const char* name);
    // Always true; no bridge call.
    static bool hasMoreApps();
};
