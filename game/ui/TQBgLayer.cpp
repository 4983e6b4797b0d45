// Cover background: one picture scaled to cover the window.
#include "game/ui/TQBgLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "game/ui/TQUtilities.h"

namespace {

// The picture through the texture cache; null (logged) when it cannot be loaded.
engine::Texture2D* loadBackground(const char* fileName) {
    engine::Texture2D* texture =
        fileName ? engine::TextureCache::instance().addImage(fileName) : nullptr;
    if (!texture)
        engine::logWarning("TQBgLayer: background \"%s\" could not be loaded", fileName ? fileName : "");
    return texture;
}

}  // namespace

TQBgLayer* TQBgLayer::layerWithFile(const char* fileName) {
    return layerWithTexture(loadBackground(fileName));
}

TQBgLayer* TQBgLayer::layerWithTexture(engine::Texture2D* texture) {
    auto* layer = new (std::nothrow) TQBgLayer();
    if (layer && layer->initWithTexture(texture)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TQBgLayer::initWithFile(const char* fileName) {
    return initWithTexture(loadBackground(fileName));
}

bool TQBgLayer::initWithTexture(engine::Texture2D* texture) {
    if (!engine::Layer::init()) return false;
    // Without a picture the layer stays empty, so the scene above it still works.
    if (!texture) return true;
    engine::Size window = engine::Director::instance().getWinSize();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return true;
    backgroundSprite = sprite;
    addChild(sprite, 0);
    sprite->setPosition(window.width / 2, window.height / 2);
    sprite->setScale(calculateFillScaleTimes(sprite->getContentSize()));
    return true;
}

void TQBgLayer::setBackground(const char* fileName) {
    if (!backgroundSprite) return;
    if (engine::Texture2D* texture = loadBackground(fileName)) setBackground(texture);
}

void TQBgLayer::setBackground(engine::Texture2D* texture) {
    if (!backgroundSprite || !texture) return;
    backgroundSprite->setTexture(texture);
}

engine::Texture2D* TQBgLayer::getBackgroundTexture() const {
    return backgroundSprite ? backgroundSprite->getTexture() : nullptr;
}

float TQBgLayer::calculateFillScaleTimes(const engine::Size& size) const {
    return TQUtilities::calculateFillScaleTimes(size);
}
