/*
 * Builds, decorates and tears down a modal colour layer that can close itself. Setup gives the
 * layer default members and children; decoration then adds pictures and may turn off closing by
 * touch. A touch or a title-bar button both end in the same removal override, which also takes
 * away a background living on another parent. Title and icon are weak references into the node
 * tree, while the background is held by a counted one, so it can still be reached after the layer
 * has left its parent.
 */
#include "game/ui/PopLayerBase.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "game/ui/PopLayerModal.h"

void PopLayerBase::registerModalListener() {
    PopLayerModal::registerTouchListener(this, true);
}

// Resets every member before adding children, so whatever decorates the layer must run afterwards.
// A null `first` skips `rest` too, and a null inside `rest` ends the list: {a, null, b} adds only
// a.
bool PopLayerBase::initWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest) {
    if (!engine::LayerColor::init()) return false;
    const engine::Size design = designSize();
    const float W = design.width;
    const float H = design.height;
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

void PopLayerBase::decorate(const char* background, engine::Scene* scene, const char* titlePicture,
                            const char* leftNormal, const char* leftPressed, const char* rightNormal,
                            const char* rightPressed, const char* icon) {
    const engine::Size design = designSize();
    const float W = design.width;
    const float H = design.height;

    if (background) {
        if (engine::Sprite* sprite = engine::Sprite::create(background)) {
            backgroundSprite = sprite;
            // On the scene the picture is a sibling of this layer, so it is placed and scaled in
            // window terms and does not leave with the layer by itself.
            if (scene) {
                const engine::Size window = engine::Director::instance().getWinSize();
                scene->addChild(sprite);
                sprite->setPosition(window.width / 2, window.height / 2);
                sprite->setScale(coverScale());
            } else {
                addChild(sprite);
                sprite->setPosition(W / 2, H / 2);
            }
        }
    }

    if (!titlePicture) return;
    engine::Sprite* title = setTitleBackground(titlePicture);
    if (!title) return;
    const float titleHeight = title->getContentSize().height;
    auto addButton = [&](const char* normal, const char* pressed, bool left) {
        auto* item = engine::MenuItemImage::create(normal, pressed ? pressed : "", this,
                                                   menu_selector(PopLayerBase::goBackCallBack));
        if (!item) return;
        engine::Menu* menu = engine::Menu::create(item, nullptr);
        if (!menu) return;
        const float halfWidth = item->getContentSize().width / 2;
        // The title bar starts at x 0, so design x serves as its local x: with W 640 and a button
        // 80 wide, the centres fall at 40 and 600.
        menu->setPosition(left ? halfWidth : W - halfWidth, titleHeight / 2);
        title->addChild(menu);
        // Reached only once the button exists; if its picture fails, a touch can still close the
        // layer.
        setIsSelfDismiss(false);
    };
    if (leftNormal) addButton(leftNormal, leftPressed, true);
    if (rightNormal) addButton(rightNormal, rightPressed, false);
    if (icon) setIcon(icon);
}

void PopLayerBase::goBackCallBack(engine::Ref*) {
    removeFromParentAndCleanup(true);
}

void PopLayerBase::removeFromParentAndCleanup(bool cleanup) {
    // The removal may drop the last reference to this layer; keep it for the second step.
    engine::RefPtr<PopLayerBase> self(this);
    engine::LayerColor::removeFromParentAndCleanup(cleanup);
    // A background added to this layer still has it as parent here, since `self` keeps the layer
    // alive; one already detached is skipped.
    if (backgroundSprite && backgroundSprite->getParent()) backgroundSprite->removeFromParentAndCleanup(cleanup);
}

engine::Sprite* PopLayerBase::setTitleBackground(const char* picture) {
    if (titleSprite) {
        titleSprite->removeFromParentAndCleanup(true);
        titleSprite = nullptr;
        // The icon is a child of the old title bar and goes with it.
        iconSprite = nullptr;
    }
    if (!picture) return nullptr;
    engine::Sprite* title = engine::Sprite::create(picture);
    if (!title) return nullptr;
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(0, designSize().height);
    addChild(title);
    titleSprite = title;
    return title;
}

void PopLayerBase::setIcon(const char* picture) {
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

void PopLayerBase::onEnter() {
    engine::LayerColor::onEnter();
    if (target && onEnterSelector) (target->*onEnterSelector)(this);
}

void PopLayerBase::onExit() {
    engine::LayerColor::onExit();
    if (target && onExitSelector) (target->*onExitSelector)(this);
}

bool PopLayerBase::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!PopLayerModal::isVisibleBranch(this)) return false;
    // This may destroy the layer, so nothing after it reads a member.
    if (isSelfDismiss) removeFromParentAndCleanup(true);
    return true;
}

void PopLayerBase::onTouchMoved(engine::Touch*, engine::Event*) {}
void PopLayerBase::onTouchEnded(engine::Touch*, engine::Event*) {}
void PopLayerBase::onTouchCancelled(engine::Touch*, engine::Event*) {}
