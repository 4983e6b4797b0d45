// The audio front end: background music and sound effects by file name, played through
// one replaceable backend (silent until a platform installs a real one).
#pragma once

#include "engine/services/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Main thread only. File names are resolved to full paths before the backend sees them;
// a name that resolves to nothing logs one warning per call and changes nothing (effects
// then answer id 0). Volumes, gains and pans are clamped to their ranges.
class AudioEngine {
public:
    // Maps a package file name to a full path, "" when the file is missing.
    using PathResolver = std::function<std::string(const std::string& name)>;

    static AudioEngine& instance();

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Null installs a silent backend. The new backend receives the current volumes; the old
    // one is destroyed, which ends whatever it was playing.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Without a resolver, names go through FileUtils::instance() (search paths, then the
    // package root; absolute paths as they are). A non-empty resolver replaces that lookup.
    void setPathResolver(PathResolver resolver);
    // The full path `name` resolves to, "" when missing.
    std::string fullPathFor(const std::string& name) const;

    void preloadBackgroundMusic(const std::string& path);
    // Starts `path` from its beginning, replacing the current music.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // Returns a non-zero id unique for the process (never reused), or 0 when nothing plays.
    // Pitch is a playback rate hint (backends may ignore it), pan runs from -1 (left) to 1
    // (right), gain from 0 to 1 on top of the effects volume.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    bool isEffectPlaying(unsigned id) const;
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const std::string& path);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    // Resolves `path`, logging the miss for `what` ("music", "effect").
    std::string resolveOrWarn(const std::string& path, const char* what) const;

    std::unique_ptr<AudioBackend> backend_;
    PathResolver resolver_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
