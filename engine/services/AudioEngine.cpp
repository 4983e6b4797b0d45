// The audio front end: path resolution, value clamping and effect ids over a backend.
#include "engine/services/AudioEngine.h"

#include "engine/core/Log.h"
#include "engine/services/AudioSilentBackend.h"
#include "engine/services/FileUtils.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// NaN falls to the low end so a bad computation mutes rather than blares.
float clampRange(float value, float low, float high) {
    // The test is negated because each comparison with NaN is false: `value >= low` fails and
    // `low` is returned, while a plain `value < low` would let NaN through. For the range 0 to 1,
    // 1.7 gives 1 and -0.2 gives 0.
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

bool isRegularFile(const std::filesystem::path& path) {
    // The error_code overload reports a failed lookup by returning false instead of throwing, so
    // an unreadable path counts as a missing file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null is replaced here because the other methods dereference `backend_` without a check. The
    // assignment destroys the old backend before the new one gets its volumes. Playing sounds are
    // not carried over, and `nextEffectId_` keeps counting, so ids handed out earlier are not
    // given again to the new backend's effects.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }

std::string AudioEngine::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    // When a resolver is set, its empty answer is final; FileUtils is not tried as a fallback.
    std::string full = resolver_ ? resolver_(name) : FileUtils::instance().fullPathForFilename(name);
    // A folder of that name is no sound.
    return full.empty() || !isRegularFile(full) ? "" : full;
}

std::string AudioEngine::resolveOrWarn(const std::string& path, const char* what) const {
    std::string full = fullPathFor(path);
    if (full.empty()) logWarning("AudioEngine: %s file '%s' not found; ignored", what, path.c_str());
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolveOrWarn(path, "music");
    if (!full.empty()) backend_->preloadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolveOrWarn(path, "music");
    if (!full.empty()) backend_->playMusic(full, loop);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is stored, so the getter and a backend installed later both see what the
    // current backend was given.
    musicVolume_ = clampRange(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolveOrWarn(path, "effect");
    if (!full.empty()) backend_->preloadEffect(full);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    std::string full = resolveOrWarn(path, "effect");
    if (full.empty()) return 0;
    // Zero, negative and NaN pitches fail the first test. Positive infinity passes it, so the
    // finite check is needed as well; all of them fall back to normal speed.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) pitch = 1.0f;
    // NaN is handled before the clamp, which would turn it into -1 and push the sound fully left
    // instead of centring it.
    pan = std::isnan(pan) ? 0.0f : clampRange(pan, -1.0f, 1.0f);
    gain = clampRange(gain, 0.0f, 1.0f);
    // The id is used up even if the backend then refuses the effect: when id 5 fails, the caller
    // gets 0 and the next effect gets 6.
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 stays the "nothing plays" answer
    return backend_->playEffect(id, full, loop, pitch, pan, gain) ? id : 0;
}

void AudioEngine::stopEffect(unsigned id) {
    // Callers may pass on the result of `playEffect` unchecked, since its 0 for "nothing plays"
    // stops here and does not reach the backend.
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    if (id != 0) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (id != 0) backend_->resumeEffect(id);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    return id != 0 && backend_->isEffectPlaying(id);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::unloadEffect(const std::string& path) {
    // The backend matches effects by full path, so the name has to resolve to the same path as
    // when it was played. A name that no longer resolves is only logged, and the backend keeps its
    // data.
    std::string full = resolveOrWarn(path, "effect");
    if (!full.empty()) backend_->unloadEffect(full);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampRange(volume, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
