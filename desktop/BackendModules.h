// The window, sound and HTTP backends live in modules the runner opens when they are first
// needed, so SDL, SDL_mixer, libcurl and the many libraries behind them are not loaded at
// start (and a headless run never loads the window's).
#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioBackend;
class HttpBackend;
}  // namespace engine

namespace desktop {

class WindowBackend;

// Opens the window module and its window, with its GL context current; null (logged) when
// the module or the window cannot be made. Main thread.
std::unique_ptr<WindowBackend> openWindowModule(const std::string& title, int widthPixels, int heightPixels);

// Opens the audio module and makes its SDL_mixer backend; null (logged) when it cannot.
// On a loader thread of the runner's (the module frees SDL's state for that thread); the
// backend is then used on the main thread.
std::unique_ptr<engine::AudioBackend> loadAudioModule();

// An HTTP backend that opens the HTTP module at its first transfer, on the client's worker
// thread, once allowBackendModules was called (transfers asked for earlier wait for it, so
// loading never competes with the first frame); transfers fail with a readable error when
// the module cannot be opened.
// `caFileForTests`, when not empty, adds a trusted CA file (verification stays on).
std::unique_ptr<engine::HttpBackend> makeLoadOnFirstUseHttpBackend(const std::string& caFileForTests);

// The runner has drawn its first frame: modules may load from now on.
void allowBackendModules();

}  // namespace desktop
