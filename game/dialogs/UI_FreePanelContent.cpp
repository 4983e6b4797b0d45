// Builds the shared layout of the two free panels.
#include "game/dialogs/UI_FreePanelContent.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/UI_DialogFrame.h"

// Fills a dialog with the modal frame and then sets a title, a message and a get button on its
// panel. The caller supplies the pictures and both button handlers, and gets the parts back
// through the content struct. That struct is cleared first, so a part that could not be made reads
// as null while the rest is still laid out.
bool UI_FreePanelContent::build(engine::Node* dialog, const UI_FreePanelPictures& pictures,
                                engine::MenuCallback onClose, engine::MenuCallback onGet,
                                UI_FreePanelContent& content) {
    content = UI_FreePanelContent();
    UI_DialogFrameParams params;
    params.panelImage = kPanel;
    params.closePlacement = UI_ClosePlacement::B;
    params.onClose = std::move(onClose);
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(dialog, params, frame)) return false;
    content.popLayer = frame.popLayer;
    content.panel = frame.panel;
    content.closeItem = frame.closeItem;
    if (frame.closeMenu) frame.closeMenu->setAnchorPoint(engine::Vec2(0, 0));

    engine::Sprite* panel = frame.panel;
    // The modal frame alone counts as success, so callers must check the panel for null
    // themselves.
    if (!panel) return true;
    const engine::Size ps = panel->getContentSize();
    const float s = pictures.layoutScale;

    // The assignment is also the test: a missing picture leaves the field null and its place
    // empty.
    if ((content.title = engine::Sprite::create(pictures.title))) {
        content.title->setPosition(ps.width / 2, 450 * s);
        panel->addChild(content.title);
    }
    if ((content.message = engine::Sprite::create(pictures.message))) {
        content.message->setPosition(ps.width / 2, 307 * s);
        content.message->setScale(pictures.messageScale);
        panel->addChild(content.message);
    }
    content.getItem = engine::MenuItemImage::create(kGetNormal, kGetPressed, std::move(onGet));
    if (content.getItem) {
        // The item sits at the origin of its own menu, which is placed on the panel.
        engine::Menu* menu = engine::Menu::create(content.getItem, nullptr);
        if (menu) {
            content.getItem->setPosition(0, 0);
            // Here the menu carries the position, unlike the close button's menu, so moving the
            // get button means moving this menu.
            menu->setPosition(ps.width / 2, 125 * s);
            panel->addChild(menu);
        }
    }
    return true;
}
