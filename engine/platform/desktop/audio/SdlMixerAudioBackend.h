// Audio backend on SDL2_mixer: music as a decoded stream, effects as cached chunks played
// on mixer channels.
//
// Supports: music and effects in any format SDL_mixer recognises by content (WAV, MP3,
// OGG...), whatever the file is called; looping, pause and resume, pan, per-effect gain and the two volumes.
// Does not support: pitch (SDL_mixer has no rate control; the value is ignored).
// When no audio device can be opened it logs once and behaves like SilentAudioBackend.
// It initialises and quits only SDL's audio subsystem, so it can sit beside an SDL window;
// destroy it (AudioEngine::setBackend(nullptr)) before a final SDL_Quit.
#pragma once

#include "engine/services/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SilentAudioBackend;

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the default audio device (SDL_AUDIODRIVER picks the driver).
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // False when the device failed to open and calls go to the silent stand-in.
    bool isDeviceOpen() const { return fallback_ == nullptr; }

    const char* name() const override { return "sdl-mixer"; }

    void preloadMusic(const std::string& fullPath) override;
    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& fullPath) override;
    bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& fullPath) override;
    void setEffectsVolume(float volume) override;
    bool isEffectPlaying(unsigned id) const override;

    // Decoded effects held in the cache (tests).
    size_t cachedEffectCount() const { return chunks_.size(); }

private:
    _Mix_Music* loadMusic(const std::string& fullPath);
    Mix_Chunk* loadChunk(const std::string& fullPath);
    // The channel `id` is still playing on, -1 when it ended and the channel moved on.
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    std::unique_ptr<SilentAudioBackend> fallback_;
    bool mixerInitialised_ = false;
    std::map<std::string, _Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> channelById_;
    std::vector<unsigned> idByChannel_;  // 0: the channel plays nothing of ours
    std::vector<float> gainByChannel_;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
