// The recording, device-less audio backend.
#include "engine/services/AudioSilentBackend.h"

#include "engine/core/Format.h"

namespace engine {

std::string AudioCall::toString() const {
    // Parts are appended in a fixed order so that lines can be compared as text. `%g` drops
    // trailing zeros: a music volume of 0.5 gives "setMusicVolume volume=0.5", and a pitch of 1.0
    // prints as 1.
    std::string line = op;
    if (!path.empty()) line += " path=" + path;
    if (id != 0) line += format(" id=%u", id);
    // These fields are chosen by operation, not by value, because their defaults are also valid
    // arguments and could not be told apart from unused fields.
    if (op == "playMusic" || op == "playEffect") line += format(" loop=%d", loop ? 1 : 0);
    if (op == "playEffect") line += format(" pitch=%g pan=%g gain=%g", pitch, pan, gain);
    if (op == "setMusicVolume" || op == "setEffectsVolume") line += format(" volume=%g", volume);
    return line;
}

AudioCall& SilentAudioBackend::record(const char* op) {
    // The returned reference points into `calls_` and may dangle after the next `push_back` or
    // `clearCalls`, so callers fill in the fields before anything else is recorded.
    calls_.push_back(AudioCall{});
    calls_.back().op = op;
    return calls_.back();
}

void SilentAudioBackend::preloadMusic(const std::string& fullPath) {
    record("preloadMusic").path = fullPath;
}

bool SilentAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    AudioCall& call = record("playMusic");
    call.path = fullPath;
    call.loop = loop;
    musicPath_ = fullPath;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
    return true;
}

void SilentAudioBackend::stopMusic() {
    record("stopMusic");
    // Path and loop flag are left alone, so `musicPath()` still names the last music played after
    // a stop.
    musicState_ = MusicState::Stopped;
}

void SilentAudioBackend::pauseMusic() {
    record("pauseMusic");
    // Only playing music can become paused. Pausing while stopped is recorded but changes nothing,
    // so a later resume does not start music that was stopped.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void SilentAudioBackend::resumeMusic() {
    record("resumeMusic");
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume").volume = volume;
    musicVolume_ = volume;
}

bool SilentAudioBackend::isMusicPlaying() const { return musicState_ == MusicState::Playing; }

void SilentAudioBackend::preloadEffect(const std::string& fullPath) {
    record("preloadEffect").path = fullPath;
    preloadedEffects_.insert(fullPath);
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop,
                                    float pitch, float pan, float gain) {
    AudioCall& call = record("playEffect");
    call.path = fullPath;
    call.id = id;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // Assigning through `[]` replaces an entry with the same id and starts the effect unpaused.
    // Pitch, pan and gain survive only in the recorded call.
    effects_[id] = Effect{fullPath, loop, false};
    return true;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    record("stopEffect").id = id;
    effects_.erase(id);
}

void SilentAudioBackend::pauseEffect(unsigned id) {
    record("pauseEffect").id = id;
    auto it = effects_.find(id);
    // `find` is used because `[]` would insert an entry for an unknown id, which would then count
    // as an active effect.
    if (it != effects_.end()) it->second.paused = true;
}

void SilentAudioBackend::resumeEffect(unsigned id) {
    record("resumeEffect").id = id;
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void SilentAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    // Preloaded paths stay; only `unloadEffect` removes them.
    effects_.clear();
}

void SilentAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    // Pausing is a flag on each current effect, not a global state, so an effect started
    // afterwards plays at once.
    for (auto& [id, effect] : effects_) effect.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    // This also resumes effects that were paused one by one through `pauseEffect`.
    for (auto& [id, effect] : effects_) effect.paused = false;
}

void SilentAudioBackend::unloadEffect(const std::string& fullPath) {
    record("unloadEffect").path = fullPath;
    // One file may be playing under several ids, so entries are matched by path. With ids 3 and 5
    // on /a/b.wav and 4 on another file, only 4 remains.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.path == fullPath; });
    preloadedEffects_.erase(fullPath);
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    effectsVolume_ = volume;
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    // An unknown or stopped id gives false, just like a paused one.
    return it != effects_.end() && !it->second.paused;
}

std::vector<std::string> SilentAudioBackend::callLines() const {
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const AudioCall& call : calls_) lines.push_back(call.toString());
    return lines;
}

std::vector<AudioCall> SilentAudioBackend::callsOf(const std::string& op) const {
    std::vector<AudioCall> matching;
    for (const AudioCall& call : calls_)
        if (call.op == op) matching.push_back(call);
    return matching;
}

std::vector<unsigned> SilentAudioBackend::activeEffectIds() const {
    std::vector<unsigned> ids;
    // The map is ordered by key, so ids come out ascending whatever order the effects were started
    // in.
    for (const auto& [id, effect] : effects_) ids.push_back(id);
    return ids;
}

}  // namespace engine
