// Sprite frames by name, so scenes and animations can refer to pictures and regions of them.
#pragma once

#include <map>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Stores `frame` under `name`, replacing an earlier frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // A frame of the whole picture `file` (or of `rectInPixels` in it) under `name`
    // (the file name when empty). Null (logged) when the picture is missing.
    SpriteFrame* addSpriteFrameFromFile(const std::string& file, const std::string& name = {});
    SpriteFrame* addSpriteFrameFromFile(const std::string& file, const Rect& rectInPixels,
                                        const std::string& name);
    // Null with a log line when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
