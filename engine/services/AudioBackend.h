// The table of operations a sound backend implements; AudioEngine is the one front end
// that resolves paths, clamps values and hands out effect ids before calling it.
#pragma once

#include <string>

namespace engine {

// Everything a backend receives is already checked: paths are full paths of existing
// files, volumes and gains lie in 0..1, pan in -1..1, pitch is positive, and effect ids
// are unique and non-zero. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for log lines ("silent", "sdl-mixer").
    virtual const char* name() const = 0;

    virtual void preloadMusic(const std::string& fullPath) = 0;
    // Starts from the beginning, replacing whatever music was playing; false when the
    // file could not be decoded (the backend has logged why).
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Playing and not paused.
    virtual bool isMusicPlaying() const = 0;

    virtual void preloadEffect(const std::string& fullPath) = 0;
    // Plays under the id the front end chose; false when nothing plays.
    virtual bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch,
                            float pan, float gain) = 0;
    // Unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Stops the effects playing that file, then frees its decoded data.
    virtual void unloadEffect(const std::string& fullPath) = 0;
    // Scales every effect's own gain, the ones already playing included.
    virtual void setEffectsVolume(float volume) = 0;
    // Playing and not paused.
    virtual bool isEffectPlaying(unsigned id) const = 0;
};

}  // namespace engine
