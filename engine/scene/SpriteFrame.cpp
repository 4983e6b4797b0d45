// Sprite frame construction from files and textures.
#include "engine/scene/SpriteFrame.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    // The null check comes first because createWithTexture() reads the size through the pointer.
    return texture ? createWithTexture(texture) : nullptr;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rectInPixels) {
    Texture2D* texture = TextureCache::instance().addImage(file);
    // Checked here so that a missing picture returns null without the extra "no texture" warning
    // of createWithTexture().
    return texture ? createWithTexture(texture, rectInPixels) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSizeInPixels()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) {
        logWarning("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->texture_ = texture;
    // Stored as given, with no comparison against the texture's size, so callers pass a region
    // that lies inside it.
    frame->rect_ = rectInPixels;
    // The caller gets a borrowed frame and must take its own reference to keep it.
    frame->autorelease();
    return frame;
}

}  // namespace engine
