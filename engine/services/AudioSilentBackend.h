// SilentAudioBackend: plays nothing, records every call it receives and keeps the play
// state a real device would have, for tests and headless runs.
#pragma once

#include "engine/services/AudioBackend.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// One received call. Fields an operation does not use keep their defaults.
struct AudioCall {
    std::string op;    // the AudioBackend method name, e.g. "playEffect"
    std::string path;  // full path, when the operation takes one
    unsigned id = 0;   // effect id, when the operation takes one
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 1.0f;  // for setMusicVolume and setEffectsVolume

    // "playEffect path=/a/b.wav id=3 loop=0 pitch=1 pan=0 gain=1"; only used fields.
    std::string toString() const;
};

// Effects never end on their own here: a one-shot effect counts as playing until it is
// stopped or unloaded, since no time passes inside a silent device.
class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }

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

    const std::vector<AudioCall>& calls() const { return calls_; }
    // The recorded calls as toString() lines.
    std::vector<std::string> callLines() const;
    // Calls whose op is `op`, in order.
    std::vector<AudioCall> callsOf(const std::string& op) const;
    void clearCalls() { calls_.clear(); }

    // State queries for tests.
    const std::string& musicPath() const { return musicPath_; }
    bool isMusicPaused() const { return musicState_ == MusicState::Paused; }
    bool isMusicLooping() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Ids of effects started and not yet stopped (paused ones included).
    std::vector<unsigned> activeEffectIds() const;
    bool isEffectPreloaded(const std::string& fullPath) const { return preloadedEffects_.count(fullPath) > 0; }

private:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    AudioCall& record(const char* op);

    std::vector<AudioCall> calls_;
    MusicState musicState_ = MusicState::Stopped;
    std::string musicPath_;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<unsigned, Effect> effects_;
    std::set<std::string> preloadedEffects_;
};

}  // namespace engine
