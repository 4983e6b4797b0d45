// The shared building blocks of the mini-game overlays and pop-ups.
#include "game/minigames/framework/MiniGameScreenParts.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace MiniGameScreenParts {

void playButtonSound() { playSound(kButtonSound); }

void playSound(const char* name) { engine::AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f); }

// Returns null if the picture cannot be made. With a null parent the sprite comes back unattached,
// and the caller has to add it to a node.
engine::Sprite* addPicture(engine::Node* parent, const char* name, const engine::Vec2& at, int z) {
    engine::Sprite* sprite = engine::Sprite::create(MiniGameUtil::getUICommonPath(name));
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    if (parent) parent->addChild(sprite, z);
    return sprite;
}

engine::MenuItemImage* makeButton(const char* normal, const char* selected, const char* disabled,
                                  engine::Ref* target, engine::SEL_MenuHandler selector) {
    // A null name means no disabled picture; it becomes an empty path, so null never reaches
    // getUICommonPath.
    const std::string disabledPath = disabled ? MiniGameUtil::getUICommonPath(disabled) : std::string();
    return engine::MenuItemImage::create(MiniGameUtil::getUICommonPath(normal), MiniGameUtil::getUICommonPath(selected),
                                         disabledPath, target, selector);
}

engine::Menu* addMenuWith(engine::Node* parent, engine::MenuItemImage* item, int z) {
    // Accepts a null item, so a failed makeButton() can be passed on without a test.
    if (!parent || !item) return nullptr;
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    if (!menu) return nullptr;
    // Puts the menu on the parent's origin, so the item is placed in the parent's coordinates.
    // Callers that scale the menu count on this.
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

// Maps each digit to its picture, so "time_" shows a 7 with "time_7.png". Only digits are mapped,
// no sign or separator. The label comes back empty and unattached: the caller places it, fills it
// with showNumber() and adds it to a parent.
MiniGameImageLabelSprite* makeDigitLabel(const char* prefix) {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        const std::string digit = std::to_string(d);
        const std::string picture = engine::format("%s%d.png", prefix, d);
        label->mapTextWithImageName(digit.c_str(), MiniGameUtil::getUICommonPath(picture.c_str()).c_str());
    }
    return label;
}

void showNumber(MiniGameImageLabelSprite* label, int value, MiniGameImageLabelSpriteTextAlignment alignment) {
    if (!label) return;
    label->setTextWithSpace(MiniGameUtil::convertIntToString(value).c_str(), 0, MiniGameImageLabelSpriteFileTypeImage,
                            alignment);
}

// The owner's tree keeps the layer, so the returned pointer is valid only while it stays there. On
// null, callers put their content on themselves instead.
MINIGAMEUI::MiniGamePopLayer* addModalLayer(engine::Node* owner, int z) {
    MINIGAMEUI::MiniGamePopLayer* popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    if (!popLayer) {
        engine::logError("MiniGameScreenParts: the modal layer could not be made; the screen shows without it");
        return nullptr;
    }
    // The layer must not close by itself; the screen that owns it ends through its own buttons.
    popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(popLayer, kMiniGameSizeDevice);
    if (owner) owner->addChild(popLayer, z);
    return popLayer;
}

// A missing node counts as having no extent, so layout sums still work.
engine::Size sizeOf(const engine::Node* node) { return node ? node->getContentSize() : engine::Size(0, 0); }

}  // namespace MiniGameScreenParts
