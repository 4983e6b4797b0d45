// The pause menu.
#include "game/dialogs/UI_PauseMenuLayer.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXSharers.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

// Builds the menu's modal frame and buttons in init and then acts only on button presses. Back
// ends the menu, while home and share leave it open and can be pressed again. Share collects the
// nodes to draw, has them saved to a file and opens the share sheet from the completion, so the
// sheet depends on the save having succeeded. The delegate is only stored.
UI_PauseMenuLayer* UI_PauseMenuLayer::create(UI_PauseMenuDelegate* delegate) {
    return createAutoreleased<UI_PauseMenuLayer>(delegate);
}

bool UI_PauseMenuLayer::init(UI_PauseMenuDelegate* value) {
    if (!Layer::init()) return false;
    delegate = value;

    UI_DialogFrameParams params;
    params.panelImage = "ui_tk_mbk.png";
    params.closePlacement = UI_ClosePlacement::None;  // the back button takes its place
    UI_DialogFrame frame;
    // A failed frame makes creation fail, whereas a frame that merely lacks its panel is accepted
    // below and gives a menu without buttons.
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    popLayer = frame.popLayer;
    blackLayer = frame.blackLayer;
    panel = frame.panel;
    if (blackLayer) {
        const Size window = Director::instance().getWinSize();
        blackLayer->changeWidthAndHeight(window.width, window.height);
        // Puts the layer's top edge on the top of the design area; a window taller than that
        // reaches below zero. If the heights were 960 and 1136, y would be -176.
        blackLayer->setPosition(0, kSizeDevice.height - window.height);
    }
    if (!panel) return true;

    backItem = MenuItemImage::create(UI_DialogFrame::kCloseNormal, UI_DialogFrame::kClosePressed, this,
                                     menu_selector(UI_PauseMenuLayer::goBack));
    if (backItem) {
        backItem->setPosition(535, 627);
        UI_DialogFrame::addMenuToPanel(panel, backItem);
    }

    homeItem = MenuItemImage::create("ui_tk_home_1.png", "ui_tk_home_2.png", this,
                                     menu_selector(UI_PauseMenuLayer::clickHomeCallback));
    shareItem = MenuItemImage::create("ui_tk_share_1.png", "ui_tk_share_2.png", this,
                                      menu_selector(UI_PauseMenuLayer::clickShareCallback));
    Menu* buttons = Menu::create();
    if (homeItem) buttons->addChild(homeItem);
    if (shareItem) buttons->addChild(shareItem);
    // Aligning places the items the menu already holds, so both are added first. Their positions
    // are relative to the menu, which is then centred across the panel at height 310.
    buttons->alignItemsVerticallyWithPadding(10);
    buttons->setPosition(panel->getContentSize().width / 2, 310);
    panel->addChild(buttons);
    return true;
}

void UI_PauseMenuLayer::clickHomeCallback(Ref*) { UI_DialogFrame::playButtonSound(); }

void UI_PauseMenuLayer::clickShareCallback(Ref*) {
    UI_DialogFrame::playButtonSound();
    std::vector<Node*> nodes;
    // The list itself may be null; that is treated like an empty one. Entries that are not nodes
    // are skipped, so a list without a single node also leads to the whole-screen picture.
    if (GameRefArray* list = GameSharedService::getGameInstance()->screenshotNodes.get()) {
        for (const auto& object : *list)
            if (Node* node = dynamic_cast<Node*>(object.get())) nodes.push_back(node);
    }
    // Nothing ever fills the shared list: then the picture is the screen under this menu,
    // not an empty one. The nodes are drawn during the call, so the menu hides only for it.
    const bool wholeScreen = nodes.empty();
    if (wholeScreen) {
        if (Node* running = Director::instance().getRunningScene()) nodes.push_back(running);
        setVisible(false);
    }
    // The completion needs nothing of the menu, which may be closed by then.
    TQUtilities::saveScreenToFile(kScreenshotName, &nodes, [](bool succeeded, const std::string& path) {
        // A failed save ends here, so the share sheet opens only for a picture that was written.
        if (!succeeded) {
            logWarning("UI_PauseMenuLayer: the screenshot was not saved; nothing is shared");
            return;
        }
        QXSharers::showNativeShareUI("", path.c_str());
    });
    // Uses the remembered answer, because nodes may hold the running scene by now and would no
    // longer be empty. Without this step the menu would stay hidden after the first share.
    if (wholeScreen) setVisible(true);
}

void UI_PauseMenuLayer::goBack(Ref*) {
    if (closed) return;
    // Set before the removal, so a repeated press neither plays the sound nor removes the menu
    // again.
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Keeps the menu alive until the method returns, even if its parent held the last reference.
    RefPtr<UI_PauseMenuLayer> keep(this);
    removeFromParentAndCleanup(true);
}
