// The entry of the loadable window module: the runner opens it only for a windowed run, so
// SDL and the display and sound libraries behind it are not loaded with the program.
#include "desktop/window/SdlWindowBackend.h"

extern "C" __attribute__((visibility("default"))) desktop::WindowBackend* morvane_create_window(const char* title,
                                                                                                 int widthPixels,
                                                                                                 int heightPixels) {
    return desktop::SdlWindowBackend::create(title ? title : "", widthPixels, heightPixels).release();
}
