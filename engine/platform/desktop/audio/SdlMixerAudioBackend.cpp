// SDL2_mixer audio backend; see the header for what it supports.
#include "engine/platform/desktop/audio/SdlMixerAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/services/AudioSilentBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Plays music and effects through SDL2_mixer, keeping each loaded file under its path so later
// plays skip the load. If the constructor cannot get audio, it creates a silent backend and the
// playback calls forward to that instead. Effects are known by caller-chosen ids: playEffect ties
// an id to a mixer channel, and the other per-effect calls go through channelOf to find it again.
// Two vectors indexed by channel, holding id and gain, grow together with the mixer's channel
// count. Halting has to come before freeing, because the mixer reads chunks on its own thread.
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kInitialChannels = 16;
// Growth doubles the channel count from 16 to 32, 64 and 128; after that an effect that finds no
// free channel fails to play.
constexpr int kMaxChannels = 128;

// Maps 0..1 to the mixer's integer scale, whose maximum is 128: 0.5 becomes 64. The clamp keeps
// negatives out, which Mix_Volume and Mix_VolumeMusic take as a query that changes nothing.
int toMixerVolume(float unit) {
    return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("SdlMixerAudioBackend: no audio (%s); sounds stay silent", SDL_GetError());
        fallback_ = std::make_unique<SilentAudioBackend>();
        return;
    }
    // Decoders load lazily anyway; asking up front only tells us early what is missing.
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0)
        logWarning("SdlMixerAudioBackend: MP3 decoding unavailable (%s)", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        logWarning("SdlMixerAudioBackend: cannot open the audio device (%s); sounds stay silent",
                   Mix_GetError());
        // Undoes the SDL_InitSubSystem above, since the destructor returns early when
        // mixerInitialised_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        fallback_ = std::make_unique<SilentAudioBackend>();
        return;
    }
    mixerInitialised_ = true;
    int channels = Mix_AllocateChannels(kInitialChannels);
    // Sized by the count the mixer granted, so a channel number is a direct index into both
    // tables.
    idByChannel_.assign(static_cast<size_t>(channels), 0);
    gainByChannel_.assign(static_cast<size_t>(channels), 1.0f);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!mixerInitialised_) return;
    // Halt first: freeing data a channel still reads would race the mixer thread.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : musics_) Mix_FreeMusic(music);
    // The device and SDL's audio subsystem are reference counted, so a backend made before
    // this one went keeps working. Decoders stay loaded (no Mix_Quit) for the same reason.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

_Mix_Music* SdlMixerAudioBackend::loadMusic(const std::string& fullPath) {
    auto it = musics_.find(fullPath);
    if (it != musics_.end()) return it->second;
    // Loading from a stream makes the mixer go by the file's content: by name it would
    // hand anything called .mp3 to the MP3 decoder alone.
    SDL_RWops* stream = SDL_RWFromFile(fullPath.c_str(), "rb");
    // The 1 hands the stream to the mixer, which closes it whether or not loading works. A failed
    // load is not cached, so the next call for the path tries the file again.
    Mix_Music* music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!music) {
        logWarning("SdlMixerAudioBackend: cannot decode music '%s' (%s)", fullPath.c_str(),
                   Mix_GetError());
        return nullptr;
    }
    musics_[fullPath] = music;
    return music;
}

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        logWarning("SdlMixerAudioBackend: cannot decode effect '%s' (%s)", fullPath.c_str(),
                   Mix_GetError());
        return nullptr;
    }
    chunks_[fullPath] = chunk;
    return chunk;
}

void SdlMixerAudioBackend::preloadMusic(const std::string& fullPath) {
    if (fallback_) return fallback_->preloadMusic(fullPath);
    loadMusic(fullPath);
}

bool SdlMixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    if (fallback_) return fallback_->playMusic(fullPath, loop);
    Mix_Music* music = loadMusic(fullPath);
    if (!music) return false;
    // For music the number counts plays, so 1 plays it once, whereas Mix_PlayChannel in playEffect
    // counts repeats and needs 0 for that; -1 loops forever in both.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logWarning("SdlMixerAudioBackend: cannot play music '%s' (%s)", fullPath.c_str(),
                   Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    if (fallback_) return fallback_->stopMusic();
    Mix_HaltMusic();
}

void SdlMixerAudioBackend::pauseMusic() {
    if (fallback_) return fallback_->pauseMusic();
    Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (fallback_) return fallback_->resumeMusic();
    Mix_ResumeMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    if (fallback_) return fallback_->setMusicVolume(volume);
    Mix_VolumeMusic(toMixerVolume(volume));
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    if (fallback_) return fallback_->isMusicPlaying();
    // A paused track still counts as playing to Mix_PlayingMusic, so the pause has to be checked
    // separately.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& fullPath) {
    if (fallback_) return fallback_->preloadEffect(fullPath);
    loadChunk(fullPath);
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop,
                                      float pitch, float pan, float gain) {
    if (fallback_) return fallback_->playEffect(id, fullPath, loop, pitch, pan, gain);
    Mix_Chunk* chunk = loadChunk(fullPath);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(idByChannel_.size()) < kMaxChannels) {
        // Every channel is busy: widen the mixer rather than drop the sound.
        int count = Mix_AllocateChannels(std::min(kMaxChannels, static_cast<int>(idByChannel_.size()) * 2));
        idByChannel_.resize(static_cast<size_t>(count), 0);
        gainByChannel_.resize(static_cast<size_t>(count), 1.0f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(idByChannel_.size())) {
        logWarning("SdlMixerAudioBackend: cannot play effect '%s' (%s)", fullPath.c_str(),
                   Mix_GetError());
        return false;
    }
    // The channel may carry the settings of an earlier effect: set all of them again.
    size_t slot = static_cast<size_t>(channel);
    // An id left from the channel's previous effect is forgotten here, or channelById_ would keep
    // an entry for it after its sound ended.
    if (idByChannel_[slot] != 0) channelById_.erase(idByChannel_[slot]);
    idByChannel_[slot] = id;
    channelById_[id] = channel;
    gainByChannel_[slot] = gain;
    applyChannelVolume(channel);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, pan -1 gives left
    // 255 and right 0. The cast to Uint8 relies on pan staying within -1..1.
    auto left = static_cast<Uint8>(std::lround(255.0f * (pan > 0.0f ? 1.0f - pan : 1.0f)));
    auto right = static_cast<Uint8>(std::lround(255.0f * (pan < 0.0f ? 1.0f + pan : 1.0f)));
    Mix_SetPanning(channel, left, right);
    return true;
}

// Entries stay after an effect ends or is stopped, so a channel number returned here does not
// prove the sound is still audible; isEffectPlaying asks the mixer as well. The comparison rejects
// an id whose channel has since been given to another.
int SdlMixerAudioBackend::channelOf(unsigned id) const {
    auto it = channelById_.find(id);
    if (it == channelById_.end()) return -1;
    return idByChannel_[static_cast<size_t>(it->second)] == id ? it->second : -1;
}

// The product is clamped, not its factors: gain 2 with effects volume 0.5 still gives the full
// 128, and gain 0.5 with 0.5 gives 32.
void SdlMixerAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, toMixerVolume(gainByChannel_[static_cast<size_t>(channel)] * effectsVolume_));
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    if (fallback_) return fallback_->stopEffect(id);
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseEffect(unsigned id) {
    if (fallback_) return fallback_->pauseEffect(id);
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(unsigned id) {
    if (fallback_) return fallback_->resumeEffect(id);
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (fallback_) return fallback_->stopAllEffects();
    Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (fallback_) return fallback_->pauseAllEffects();
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (fallback_) return fallback_->resumeAllEffects();
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& fullPath) {
    if (fallback_) return fallback_->unloadEffect(fullPath);
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) return;
    // Mix_GetChunk also names the last chunk of a finished channel; halting such a channel changes
    // nothing. The chunk is freed only after the loop, once no channel reads it.
    for (int channel = 0; channel < static_cast<int>(idByChannel_.size()); ++channel)
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    if (fallback_) return fallback_->setEffectsVolume(volume);
    effectsVolume_ = volume;
    for (int channel = 0; channel < static_cast<int>(idByChannel_.size()); ++channel)
        applyChannelVolume(channel);
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const {
    if (fallback_) return fallback_->isEffectPlaying(id);
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

}  // namespace engine
