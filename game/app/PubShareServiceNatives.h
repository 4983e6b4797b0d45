// What the host's share service tells the game: a watched video, the watch-a-video bar,
// a reward offer, the writable directory. Each function may be called from any thread;
// those that change the running game hand their work to the main loop's next frame.
#pragma once

#include <string>

namespace PubShareServiceNatives {

// 50 coins with a message box on the next frame; every call pays once, so two videos
// finished in one frame pay twice.
void didCompleteVideo();
void onUnityAdsVideoCompleted();

// The watch-a-video bar, shown or removed on the next frame. Requests of one kind made
// before that frame merge into one.
void showWarnVideo();
void removeWarnVideo();

// The host's reward offer, recorded at once (the flag is ignored).
void didReceiveRewardResponse(bool ok, const std::string& iconUrl, const std::string& appName,
                              const std::string& appUrl, const std::string& appId,
                              const std::string& localUrl);
void didFailToReceiveRewardResponse();

// The folder for screenshots and downloads, at once. Empty keeps the current one (logged).
void setWritablePaht(const std::string& path);

void pictureDidSave(int result);
// The host's balance report; the game keeps its own.
void changeTotalMoney(int money);
void endDirector();

}  // namespace PubShareServiceNatives
