// Mini-game modal layer: touch blocking, self-dismiss, removal with its background picture,
// and the decorated form.
#include "game/minigames/framework/MiniGamePopLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace MINIGAMEUI {

MiniGamePopLayer* MiniGamePopLayer::create() {
    auto* layer = new (std::nothrow) MiniGamePopLayer();
    if (!layer) return nullptr;
    layer->registerModalListener();
    if (!layer->initWithChildren(nullptr, {})) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MiniGamePopLayer* MiniGamePopLayer::createWithChildren(engine::Node* first,
                                                       const std::vector<engine::Node*>& rest) {
    auto* layer = new (std::nothrow) MiniGamePopLayer();
    if (!layer) return nullptr;
    if (!layer->initWithChildren(first, rest)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MiniGamePopLayer* MiniGamePopLayer::create(const char* background, engine::Scene* scene,
                                           const char* titleBackground, const char* leftNormal,
                                           const char* leftSelected, const char* rightNormal,
                                           const char* rightSelected, const char* icon) {
    MiniGamePopLayer* layer = create();
    if (!layer) return nullptr;
    const float W = kMiniGameSizeDevice.width;
    const float H = kMiniGameSizeDevice.height;

    if (background) {
        if (engine::Sprite* sprite = engine::Sprite::create(background)) {
            layer->backgroundSprite = sprite;
            if (scene) {
                const engine::Size window = engine::Director::instance().getWinSize();
                scene->addChild(sprite);
                sprite->setPosition(window.width / 2, window.height / 2);
                sprite->setScale(MiniGameUtil::calculateFillScaleTimes(kMiniGameSizeDevice));
            } else {
                layer->addChild(sprite);
                sprite->setPosition(W / 2, H / 2);
            }
        }
    }

    if (titleBackground) {
        engine::Sprite* title = layer->setTitleBackground(titleBackground);
        if (title) {
            const float titleHeight = title->getContentSize().height;
            auto addButton = [&](const char* normal, const char* selected, bool left) {
                auto* item = engine::MenuItemImage::create(normal, selected ? selected : "", layer,
                                                           menu_selector(MiniGamePopLayer::goBackCallBack));
                if (!item) return;
                engine::Menu* menu = engine::Menu::create(item, nullptr);
                if (!menu) return;
                const float halfWidth = item->getContentSize().width / 2;
                menu->setPosition(left ? halfWidth : W - halfWidth, titleHeight / 2);
                title->addChild(menu);
                layer->setIsSelfDismiss(false);
            };
            if (leftNormal) addButton(leftNormal, leftSelected, true);
            if (rightNormal) addButton(rightNormal, rightSelected, false);
            if (icon) layer->setIcon(icon);
        }
    }
    return layer;
}

void MiniGamePopLayer::registerModalListener() {
    PopLayerModal::registerTouchListener(this, true);
}

bool MiniGamePopLayer::initWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest) {
    if (!engine::LayerColor::init()) return false;
    const float W = kMiniGameSizeDevice.width;
    const float H = kMiniGameSizeDevice.height;
    isSelfDismiss = true;
    iconSprite = nullptr;
    titleBackgroundSprite = nullptr;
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

void MiniGamePopLayer::closeView(engine::Node*) {
    removeFromParentAndCleanup(true);
}

void MiniGamePopLayer::goBackCallBack(engine::Ref*) {
    removeFromParentAndCleanup(true);
}

void MiniGamePopLayer::removeFromParentAndCleanup(bool cleanup) {
    // The removal may drop the last reference to this layer; keep it for the second step.
    engine::RefPtr<MiniGamePopLayer> self(this);
    engine::LayerColor::removeFromParentAndCleanup(cleanup);
    if (backgroundSprite && backgroundSprite->getParent()) backgroundSprite->removeFromParentAndCleanup(cleanup);
}

engine::Sprite* MiniGamePopLayer::setTitleBackground(const char* file) {
    if (titleBackgroundSprite) {
        titleBackgroundSprite->removeFromParentAndCleanup(true);
        titleBackgroundSprite = nullptr;
        iconSprite = nullptr;
    }
    if (!file) return nullptr;
    engine::Sprite* title = engine::Sprite::create(file);
    if (!title) return nullptr;
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(0, kMiniGameSizeDevice.height);
    addChild(title);
    titleBackgroundSprite = title;
    return title;
}

void MiniGamePopLayer::setIcon(const char* file) {
    if (!titleBackgroundSprite) return;
    if (iconSprite) {
        iconSprite->removeFromParentAndCleanup(true);
        iconSprite = nullptr;
    }
    if (!file) return;
    engine::Sprite* icon = engine::Sprite::create(file);
    if (!icon) return;
    const engine::Size& size = titleBackgroundSprite->getContentSize();
    icon->setPosition(size.width / 2, size.height / 2);
    titleBackgroundSprite->addChild(icon);
    iconSprite = icon;
}

void MiniGamePopLayer::onEnter() {
    engine::LayerColor::onEnter();
    if (target && onEnterSelector) (target->*onEnterSelector)(this);
}

void MiniGamePopLayer::onExit() {
    engine::LayerColor::onExit();
    if (target && onExitSelector) (target->*onExitSelector)(this);
}

bool MiniGamePopLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!PopLayerModal::isVisibleBranch(this)) return false;
    if (isSelfDismiss) removeFromParentAndCleanup(true);
    hasBeenTouched = true;
    return true;
}

void MiniGamePopLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void MiniGamePopLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void MiniGamePopLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

}  // namespace MINIGAMEUI
