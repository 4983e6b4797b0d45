// Sharing through the host: static forwards to the bridge calls; no state.
#pragma once

class QXSharers {
public:
    QXSharers() = delete;

    // The system share sheet with a text and a picture file.
    static void showNativeShareUI(const char* text, const char* path);
    static void saveToAlbumWithFile(const char* path);
    static void shareByEmailWithFile(const char* path);
    static void showPickPhotoWindow();
    static void showLoadingIndicator();
    static void hideLoadingIndicator();
    // Always true.
    static bool isSupportNativeShare();

    // No host counterpart on this platform: these do nothing.
    static void pictureDidSave(int result);
    static void showActivity(const char* text);
    static void hideActivity();
    static void shareToTwitterWithFile(const char* path);
    static void shareToFaceBookWithFile(const char* path);
    static void photoIsPickedWithPath(const char* path);
    static void photoIsPickedWithData(const void* data, unsigned length);
};
