// The unlock tips' shared board, touch rule and mini-game start.
#include "game/dialogs/UI_UnlockTipBoard.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/QXFacades.h"
#include "game/minigames/framework/MiniGameReminder.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/ui/PopLayerModal.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

// Makes the parts of an unlock tip and hands them back in `out` without attaching the pop layer or
// the board to anything; the tip adds both itself. The black layer goes into the pop layer, while
// the picture and the menu go onto the board. A part the tip cannot do without ends the build with
// false, and `out` may then be half filled, so it must not be shown. The static helpers below work
// later, on the board and flag that the tip passes in.
bool UI_UnlockTipBoard::build(const Size& design, const UI_UnlockTipBoardParams& params, UI_UnlockTipBoard& out) {
    out = UI_UnlockTipBoard{};
    const float W = design.width;
    const float H = design.height;

    out.popLayer = TQUI::TQPopLayer::create();
    if (!out.popLayer) {
        logError("UI_UnlockTipBoard: no modal layer; the tip is not shown");
        return false;
    }
    out.popLayer->setIsSelfDismiss(false);

    const Size window = Director::instance().getWinSize();
    out.blackLayer = LayerColor::create(Color4B(0, 0, 0, 0), window.width, window.height);
    if (out.blackLayer) {
        out.blackLayer->runAction(FadeTo::create(0.2f, 150));
        // Puts the black layer's top edge at the design's top when the window is taller than the
        // design. A 640 x 960 design in a 640 x 1136 window gives y = 960 - 1136 = -176. The test
        // keeps a zero window width out of the division.
        const float y = window.width > 0 ? H - W * window.height / window.width : 0;
        out.blackLayer->setPosition(0, y);
        out.popLayer->addChild(out.blackLayer);
    }

    out.board = Sprite::create(kBoardPicture);
    if (!out.board) {
        logError("UI_UnlockTipBoard: no board picture; the tip is not shown");
        return false;
    }
    out.board->setPosition(W / 2, H / 2);
    const Size boardSize = out.board->getContentSize();

    // A missing picture is tolerated, since the tip can still be read and closed. The top-centre
    // anchor makes the picture hang down from its point: on a board 500 high its top edge is at
    // 360.
    out.picture = Sprite::create(params.picture);
    if (out.picture) {
        out.picture->setAnchorPoint(Vec2(0.5f, 1));
        out.picture->setPosition(boardSize.width / 2, 0.72f * boardSize.height);
        out.board->addChild(out.picture);
    }

    out.closeItem = MenuItemImage::create(kCloseNormal, kClosePressed, params.onClose);
    if (!out.closeItem) {
        logError("UI_UnlockTipBoard: no close button picture; the tip is not shown");
        return false;
    }
    out.closeItem->setPosition(527, 490);
    out.actionItem = MenuItemImage::create(params.actionNormal, params.actionPressed, params.onAction);
    if (out.actionItem) out.actionItem->setPosition(boardSize.width / 2, 86);
    // The list ends at the first nullptr, so a missing action item must not be passed ahead of the
    // close item: the menu would come out without its close button.
    Menu* menu = out.actionItem ? Menu::create(out.actionItem, out.closeItem, nullptr) : Menu::create(out.closeItem, nullptr);
    // At the board's origin, so the item positions above count as board coordinates.
    menu->setPosition(0, 0);
    out.board->addChild(menu);
    return true;
}

void UI_UnlockTipBoard::registerTouchListener(Layer* tip) {
    PopLayerModal::registerTouchListener(tip, false);
}

void UI_UnlockTipBoard::showBoardAtOnce(Sprite* board) {
    if (!board) return;
    // The entry's own scaling has to stop first, or two actions would set the board's scale at
    // once.
    board->stopAllActions();
    board->runAction(ScaleTo::create(0.1f, 1.0f));
}

void UI_UnlockTipBoard::showBoardOnFirstTouch(bool& bgShown, Sprite* board) {
    if (bgShown) return;
    // Set even when `board` is null, so later touches return early in any case.
    bgShown = true;
    showBoardAtOnce(board);
}

void UI_UnlockTipBoard::startRewardedVideo(RewardedVideoRequest& request) {
    // The events are logged after a request that really started, so repeated taps do not inflate
    // the counts.
    if (!request.start()) return;
    QXAD::logFlurryTimedEvent(QXAnalyticsEvents::RewardedVideo);
    QXAD::logFlurryEvent(QXAnalyticsEvents::RewardedVideoToUnlockTools);
}

void UI_UnlockTipBoard::pushUnlockMiniGame() {
    // The instruction screen reads the game and the unlock mode from the mini-game globals.
    Scene* screen = MiniGameReminder::scene(globle_GameId);
    if (!screen) {
        logWarning("UI_UnlockTipBoard: the screen of mini-game %d could not be built", globle_GameId);
        return;
    }
    // Pushed, not replaced: the running scene stays on the stack and comes back when the screen is
    // popped.
    Director::instance().pushScene(screen);
}
