// The entry of the loadable audio module: the program opens the module when it first needs
// sound, so SDL_mixer and its decoders are not loaded with the program.
#include <SDL.h>

#include "engine/platform/desktop/audio/SdlMixerAudioBackend.h"

// Called on a loader thread of the program's: SDL keeps per-thread state (its error text)
// that it frees only for its own threads, so that thread's goes here.
extern "C" __attribute__((visibility("default"))) engine::AudioBackend* morvane_create_audio_backend() {
    auto* backend = new engine::SdlMixerAudioBackend();
    SDL_TLSCleanup();
    return backend;
}
