// Mini-game cover background: one picture scaled to cover the window.
#include "game/minigames/framework/MiniGameBgLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace {

// The picture through the texture cache; null (logged) when it cannot be loaded.
engine::Texture2D* loadBackground(const char* file) {
    // A null name skips the cache and ends in the same logged null as a failed load. The log
    // prints empty text for it, because passing a null pointer to %s is undefined.
    engine::Texture2D* texture = file ? engine::TextureCache::instance().addImage(file) : nullptr;
    if (!texture) engine::logWarning("MiniGameBgLayer: background \"%s\" could not be loaded", file ? file : "");
    return texture;
}

}  // namespace

MiniGameBgLayer* MiniGameBgLayer::layerWithFile(const char* file) {
    return layerWithTexture(loadBackground(file));
}

// The initialiser borrows texture by reference, so it has to run before this call returns. A null
// texture still yields a layer.
MiniGameBgLayer* MiniGameBgLayer::layerWithTexture(engine::Texture2D* texture) {
    return engine::createAutoreleasedWith<MiniGameBgLayer>(
        [&](MiniGameBgLayer& layer) { return layer.initWithTexture(texture); });
}

bool MiniGameBgLayer::initWithFile(const char* file) {
    return initWithTexture(loadBackground(file));
}

bool MiniGameBgLayer::initWithTexture(engine::Texture2D* texture) {
    if (!engine::Layer::init()) return false;
    // Without a picture the layer stays empty, so the scene above it still works.
    if (!texture) return true;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return true;
    const engine::Size window = engine::Director::instance().getWinSize();
    backgroundSprite = sprite;
    addChild(sprite, 0);
    sprite->setPosition(window.width / 2, window.height / 2);
    // The factor is worked out once, from the first picture's size. Later swaps keep it, so a
    // replacement should have the same size to cover the window equally well.
    sprite->setScale(MiniGameUtil::calculateFillScaleTimes(sprite->getContentSize()));
    return true;
}

void MiniGameBgLayer::setBackground(const char* file) {
    // Checked before loading, so no picture is loaded for a layer that has no sprite to show it.
    if (!backgroundSprite) return;
    // A failed load leaves the old picture in place. The pointer type selects the texture
    // overload, so this does not call itself.
    if (engine::Texture2D* texture = loadBackground(file)) setBackground(texture);
}

void MiniGameBgLayer::setBackground(engine::Texture2D* texture) {
    if (!backgroundSprite || !texture) return;
    backgroundSprite->setTexture(texture);
}

engine::Texture2D* MiniGameBgLayer::getBackgroundTexture() const {
    return backgroundSprite ? backgroundSprite->getTexture() : nullptr;
}
