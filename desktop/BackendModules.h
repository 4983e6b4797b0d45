// The sound and HTTP backends live in modules the runner opens when they are first needed,
// so SDL_mixer, libcurl and the many libraries behind them are not loaded at start.
#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioBackend;
class HttpBackend;
}  // namespace engine

namespace desktop {

// Opens the audio module and makes its SDL_mixer backend; null (logged) when it cannot.
// Any thread; the backend is then used on the main thread.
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
