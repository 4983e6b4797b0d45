// Modal pop layer: touch blocking, self-dismiss, removal with its background picture, and
// the titled form.
#include "game/ui/TQPopLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "game/app/AppGlobals.h"
#include "game/ui/TQUtilities.h"

namespace TQUI {

TQPopLayer* TQPopLayer::create() {
    auto* layer = new (std::nothrow) TQPopLayer();
    if (!layer) return nullptr;
    layer->registerModalListener();
    if (!layer->initWithChildren(nullptr, {})) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TQPopLayer* TQPopLayer::createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest) {
    auto* layer = new (std::nothrow) TQPopLayer();
    if (!layer) return nullptr;
    if (!layer->initWithChildren(first, rest)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TQPopLayer* TQPopLayer::create(const char* backgroundPicture, engine::Scene* scene,
                               const char* titlePicture, const char* leftNormal,
                               const char* leftPressed, const char* rightNormal,
                               const char* rightPressed, const char* iconPicture) {
    TQPopLayer* layer = create();
    if (!layer) return nullptr;
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;

    if (backgroundPicture) {
        engine::Sprite* background = engine::Sprite::create(backgroundPicture);
        if (background) {
            layer->backgroundSprite = background;
            if (scene) {
                engine::Size window = engine::Director::instance().getWinSize();
                scene->addChild(background);
                background->setPosition(window.width / 2, window.height / 2);
                background->setScale(TQUtilities::calculateFillScaleTimes(kSizeDevice));
            } else {
                layer->addChild(background);
                background->setPosition(W / 2, H / 2);
            }
        }
    }

    if (titlePicture) {
        engine::Sprite* title = layer->setTitleBackground(titlePicture);
        if (title) {
            const float titleHeight = title->getContentSize().height;
            auto addButton = [&](const char* normal, const char* pressed, bool left) {
                auto* item = engine::MenuItemImage::create(normal, pressed ? pressed : "", layer,
                                                           menu_selector(TQPopLayer::goBackCallBack));
                if (!item) return;
                engine::Menu* menu = engine::Menu::create(item, nullptr);
                if (!menu) return;
                const float halfWidth = item->getContentSize().width / 2;
                menu->setPosition(left ? halfWidth : W - halfWidth, titleHeight / 2);
                title->addChild(menu);
                layer->setIsSelfDismiss(false);
            };
            if (leftNormal) addButton(leftNormal, leftPressed, true);
            if (rightNormal) addButton(rightNormal, rightPressed, false);
            if (iconPicture) layer->setIcon(iconPicture);
        }
    }
    return layer;
}

void TQPopLayer::registerModalListener() {
    PopLayerModal::registerTouchListener(this, true);
}

bool TQPopLayer::initWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest) {
    if (!engine::LayerColor::init()) return false;
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;
    isSelfDismiss = true;
    iconSprite = nullptr;
    titleSprite = nullptr;
    backgroundSprite = nullptr;
    target = nullptr;
    onExitSelector = nullptr;
    onEnterSelector = nullptr;
    touchFrame = engine::Rect(0, H, W, H);
    unTouchFrame = engine::Rect(-W, -H, 0, 0);
    if (first) {
        addChild(first);
        for (engine::Node* node : rest) {
            if (!node) break;
            addChild(node);
        }
    }
    return true;
}

void TQPopLayer::closeView(engine::Node*) {
    removeFromParent();
}

void TQPopLayer::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void TQPopLayer::removeFromParentAndCleanup(bool cleanup) {
    // The removal may drop the last reference to this layer; keep it for the second step.
    engine::RefPtr<TQPopLayer> self(this);
    engine::LayerColor::removeFromParentAndCleanup(cleanup);
    if (backgroundSprite && backgroundSprite->getParent()) {
        backgroundSprite->removeFromParentAndCleanup(cleanup);
    }
}

void TQPopLayer::goBackCallBack(engine::Ref*) {
    removeFromParent();
}

engine::Sprite* TQPopLayer::setTitleBackground(const char* picture) {
    if (titleSprite) {
        titleSprite->removeFromParentAndCleanup(true);
        titleSprite = nullptr;
        iconSprite = nullptr;
    }
    if (!picture) return nullptr;
    engine::Sprite* title = engine::Sprite::create(picture);
    if (!title) return nullptr;
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(0, kSizeDevice.height);
    addChild(title);
    titleSprite = title;
    return title;
}

void TQPopLayer::setIcon(const char* picture) {
    if (!titleSprite) return;
    if (iconSprite) {
        iconSprite->removeFromParentAndCleanup(true);
        iconSprite = nullptr;
    }
    if (!picture) return;
    engine::Sprite* icon = engine::Sprite::create(picture);
    if (!icon) return;
    const engine::Size& size = titleSprite->getContentSize();
    icon->setPosition(size.width / 2, size.height / 2);
    titleSprite->addChild(icon);
    iconSprite = icon;
}

void TQPopLayer::onEnter() {
    engine::LayerColor::onEnter();
    if (target && onEnterSelector) (target->*onEnterSelector)(this);
}

void TQPopLayer::onExit() {
    engine::LayerColor::onExit();
    if (target && onExitSelector) (target->*onExitSelector)(this);
}

bool TQPopLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    engine::logDebug("TQPopLayer: touch began");
    if (!PopLayerModal::isVisibleBranch(this)) return false;
    if (isSelfDismiss) removeFromParent();
    return true;
}

void TQPopLayer::onTouchMoved(engine::Touch*, engine::Event*) {
    engine::logDebug("TQPopLayer: touch moved");
}

void TQPopLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::logDebug("TQPopLayer: touch ended");
}

void TQPopLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

}  // namespace TQUI
