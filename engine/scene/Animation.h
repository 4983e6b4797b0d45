// A frame animation: sprite frames shown one after another with a delay per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    ENGINE_CREATE_FUNC(Animation)
    bool init() { return true; }
    // `loops` below 1 counts as 1.
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);
    // Whole pictures by file name; false (logged) when any is missing.
    bool init(const std::vector<std::string>& files, float delayPerFrame, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture `file`; false (logged, nothing added) when missing.
    bool addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rectInPixels);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops < 1 ? 1 : loops; }
    unsigned getLoops() const { return loops_; }
    // Off by default: the last frame stays when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // One pass through the frames.
    float getDuration() const { return delay_ * float(frames_.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
