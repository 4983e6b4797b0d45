// The named sprite-frame store.
#include "engine/scene/SpriteFrameCache.h"

#include "engine/core/Log.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        logWarning("SpriteFrameCache: ignoring a frame without %s", frame ? "a name" : "content");
        return;
    }
    // The map's reference keeps the frame alive. Null was turned away above, so
    // removeUnusedSpriteFrames() can dereference each stored frame.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::addSpriteFrameFromFile(const std::string& file, const std::string& name) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (frame) addSpriteFrame(frame, name.empty() ? file : name);
    return frame;
}

SpriteFrame* SpriteFrameCache::addSpriteFrameFromFile(const std::string& file, const Rect& rectInPixels,
                                                      const std::string& name) {
    SpriteFrame* frame = SpriteFrame::create(file, rectInPixels);
    // With an empty name the key is the file alone, so two regions of one picture added that way
    // share a key and the second replaces the first.
    if (frame) addSpriteFrame(frame, name.empty() ? file : name);
    return frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        logWarning("SpriteFrameCache: no frame named '%s'", name.c_str());
        return nullptr;
    }
    // A borrowed pointer: the caller takes its own reference if the frame must outlive its removal
    // from the cache.
    return found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference. Raw pointers from getSpriteFrameByName() are
        // not counted, so such a frame can go while one is still in use.
        if (it->second->referenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

}  // namespace engine
