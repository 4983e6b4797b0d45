// Advertising and analytics facade: forwards to the bridge calls.
#include "game/app/QXAD.h"

#include "game/app/QXJniCalls.h"

// Passes each request straight to the matching bridge call and keeps no state, so results of
// earlier calls are not remembered here. Event names go on as raw pointers, and the bridge side
// turns a null one into empty text.
void QXAD::loadAD() { loadADJNI(); }
void QXAD::showAD(bool visible) { showADJNI(visible); }
void QXAD::removeAD() { removeADJNI(); }
void QXAD::moveAdToTop() { moveAdTopJNI(); }
void QXAD::moveAdToBottom() { moveAdDownJNI(); }
void QXAD::showStickee(bool show, int kind) { showMCAdStickeeJNI(show, kind); }
void QXAD::showInmobi() { showInmobiJNI(true); }
void QXAD::showInterstritial() { showADInterstritialJNI(); }
void QXAD::cacheInterstritial() {}
bool QXAD::isCacheRewardedVideo() { return isCacheRewardedVideoJNI(); }
// Goes to the host's load call without asking isCacheRewardedVideo first; a caller that cares must
// ask itself.
void QXAD::showRewardedVideo() { loadRewardVideoJNI(); }
void QXAD::showUnityAds() { showUnityAdsJNI(); }
void QXAD::logFlurryEvent(const char* name) { logFlurryEventJNI(name); }
void QXAD::logFlurryTimedEvent(const char* name) { logFlurryTimedEventJNI(name); }
void QXAD::endFlurryTimedEvent(const char* name) { endFlurryTimedEventJNI(name); }
bool QXAD::hasMoreApps() { return true; }
