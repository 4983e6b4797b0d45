// Frame lists for frame animations.
#include "engine/scene/Animation.h"

#include "engine/core/Log.h"

namespace engine {

// Builds an animation's frame list from ready frames or from picture files. Each route ends in
// addSpriteFrame, which alone appends to frames_ and skips nulls with a warning, so the list holds
// no null frame and this init succeeds even if some were passed.
bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    setDelayPerUnit(delayPerFrame);
    setLoops(loops);
    return true;
}

// Stops at the first missing picture. Frames added before it stay in the list, and the delay and
// loop count are not set.
bool Animation::init(const std::vector<std::string>& files, float delayPerFrame, unsigned loops) {
    for (const std::string& file : files)
        if (!addSpriteFrameWithFile(file)) return false;
    setDelayPerUnit(delayPerFrame);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("Animation: ignoring a null frame");
        return;
    }
    frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (!frame) {
        logWarning("Animation: no picture '%s' for a frame", file.c_str());
        return false;
    }
    addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rectInPixels));
}

}  // namespace engine
