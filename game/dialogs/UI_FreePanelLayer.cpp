// The layout and the close button shared by the two free panels.
#include "game/dialogs/UI_FreePanelLayer.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/UI_DialogFrame.h"

namespace {
constexpr const char* kPanelPicture = "ui_tck_3.png";
constexpr const char* kGetNormal = "ui_fc_an_1.png";
constexpr const char* kGetPressed = "ui_fc_an_2.png";
}  // namespace

bool UI_FreePanelLayer::initFreePanel(const char* titlePicture, const char* messagePicture, float messageScale) {
    if (!engine::Layer::init()) return false;  // NOLINT(bugprone-parent-virtual-call): no back key
    layoutScale = 1.0f;

    UI_DialogFrameParams params;
    params.panelImage = kPanelPicture;
    params.closePlacement = UI_ClosePlacement::B;
    params.onClose = [this](engine::Ref* sender) { goBack(sender); };
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    popLayer = frame.popLayer;
    panel = frame.panel;
    closeItem = frame.closeItem;
    if (frame.closeMenu) frame.closeMenu->setAnchorPoint(engine::Vec2(0, 0));
    if (!panel) return true;

    const engine::Size ps = panel->getContentSize();
    if ((titleSprite = engine::Sprite::create(titlePicture))) {
        titleSprite->setPosition(ps.width / 2, 450 * layoutScale);
        panel->addChild(titleSprite);
    }
    if ((messageSprite = engine::Sprite::create(messagePicture))) {
        messageSprite->setPosition(ps.width / 2, 307 * layoutScale);
        messageSprite->setScale(messageScale);
        panel->addChild(messageSprite);
    }
    getItem = engine::MenuItemImage::create(kGetNormal, kGetPressed,
                                            [this](engine::Ref* sender) { clickGetCallback(sender); });
    if (getItem) {
        // The item sits at the origin of its own menu, which is placed on the panel.
        if (engine::Menu* menu = engine::Menu::create(getItem, nullptr)) {
            getItem->setPosition(0, 0);
            menu->setPosition(ps.width / 2, 125 * layoutScale);
            panel->addChild(menu);
        }
    }
    return true;
}

void UI_FreePanelLayer::goBack(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // Held across the owner's calls, which may take the panel out of the tree themselves.
    engine::RefPtr<UI_FreePanelLayer> keep(this);
    informOwnerOfClose();
    removeFromParentAndCleanup(true);
}
