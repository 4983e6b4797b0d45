// The congratulations dialog in its done and skip forms.
#include "game/dialogs/UI_Congratulations.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

UI_Congratulations* UI_Congratulations::create(bool isSkip) {
    return engine::createAutoreleased<UI_Congratulations>(isSkip);
}

bool UI_Congratulations::init(bool skipForm) {
    if (!engine::Layer::init()) return false;
    layoutScale = 1.0f;
    congratulationsDelegate = nullptr;
    isSkip = skipForm;

    UI_DialogFrameParams params;
    params.panelImage = "ui_tck_5.png";
    params.closePlacement = UI_ClosePlacement::A;
    params.onClose = [this](engine::Ref* sender) { clickClose(sender); };
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    engine::Sprite* panel = frame.panel;
    if (!panel) return true;
    const engine::Size panelSize = panel->getContentSize();

    const char* message = isSkip ? "ui_jbuz_7.png" : "ui_jbuz_2.png";
    const char* confirmNormal = isSkip ? "ui_un_3.png" : "ui_done_1.png";
    const char* confirmPressed = isSkip ? "ui_un_4.png" : "ui_done_2.png";

    // The done form has nothing to go back to, so its close button is neither seen nor pressed.
    if (frame.closeItem) frame.closeItem->setVisible(isSkip);

    messageSprite = engine::Sprite::create(message);
    if (messageSprite) {
        messageSprite->setPosition(panelSize.width / 2, 306 * layoutScale);
        panel->addChild(messageSprite);
    } else {
        engine::logWarning("UI_Congratulations: message picture \"%s\" missing", message);
    }

    confirmItem = engine::MenuItemImage::create(confirmNormal, confirmPressed,
                                                [this](engine::Ref* sender) { clickOK(sender); });
    if (confirmItem) {
        confirmItem->setPosition(panelSize.width / 2, 124 * layoutScale);
        // The frame's menu holds the close item; it goes above the message, as does the item.
        if (frame.closeMenu) {
            frame.closeMenu->addChild(confirmItem);
            panel->reorderChild(frame.closeMenu, 1);
        } else {
            UI_DialogFrame::addMenuToPanel(panel, confirmItem, 1);
        }
    }
    return true;
}

UI_CongratulationsDelegate* UI_Congratulations::closeAndTakeDelegate() {
    closed = true;
    UI_CongratulationsDelegate* delegate = congratulationsDelegate;
    // The removal may destroy this dialog; nothing of it is touched afterwards.
    engine::RefPtr<UI_Congratulations> keep(this);
    removeFromParentAndCleanup(true);
    return delegate;
}

void UI_Congratulations::clickOK(engine::Ref*) {
    if (closed) return;
    UI_DialogFrame::playButtonSound();
    if (UI_CongratulationsDelegate* delegate = closeAndTakeDelegate()) delegate->okCongratulationsAlert();
}

void UI_Congratulations::clickClose(engine::Ref*) {
    if (closed) return;
    UI_DialogFrame::playButtonSound();
    if (UI_CongratulationsDelegate* delegate = closeAndTakeDelegate()) delegate->closeCongratulationsAlert();
}
