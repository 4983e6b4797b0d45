// Sharing facade: forwards to the bridge calls; the rest has no host counterpart here.
#include "game/app/QXSharers.h"

#include "game/app/QXJniCalls.h"

// The first group hands its arguments unchanged to the bridge calls, where null text becomes an
// empty string. The remaining functions have empty bodies and drop their arguments, so calling
// them in any order has no effect.
void QXSharers::showNativeShareUI(const char* text, const char* path) {
    showNativeShareUIJNI(text, path);
}
void QXSharers::saveToAlbumWithFile(const char* path) { saveToAlbumWithFileJNI(path); }
void QXSharers::shareByEmailWithFile(const char* path) { shareByEmailWithFileJNI(path); }
void QXSharers::showPickPhotoWindow() { showPickPhotoWindowJNI(); }
void QXSharers::showLoadingIndicator() { showLoadingIndicatorJNI(); }
void QXSharers::hideLoadingIndicator() { hideLoadingIndicatorJNI(); }
// Answered without asking the host; canShareJNI is the bridge query that does ask.
bool QXSharers::isSupportNativeShare() { return true; }

// PubShareServiceNatives forwards the host's save result to this function, where it is dropped.
void QXSharers::pictureDidSave(int) {}
void QXSharers::showActivity(const char*) {}
void QXSharers::hideActivity() {}
void QXSharers::shareToTwitterWithFile(const char*) {}
void QXSharers::shareToFaceBookWithFile(const char*) {}
void QXSharers::photoIsPickedWithPath(const char*) {}
void QXSharers::photoIsPickedWithData(const void*, unsigned) {}
