// The entry of the loadable audio module: the program opens the module when it first needs
// sound, so SDL_mixer and its decoders are not loaded with the program.
#include "engine/platform/desktop/audio/SdlMixerAudioBackend.h"

extern "C" __attribute__((visibility("default"))) engine::AudioBackend* morvane_create_audio_backend() {
    return new engine::SdlMixerAudioBackend();
}
