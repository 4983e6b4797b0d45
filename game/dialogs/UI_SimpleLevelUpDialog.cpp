// The simple level-up banner.
#include "game/dialogs/UI_SimpleLevelUpDialog.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameDataService.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/TQPopLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

// Plays a timed level banner that needs no input. init builds the nodes and starts their actions,
// and the last step of the banner's sequence calls removeAlert, which takes the dialog down and
// reports. The delegate is cleared in init and read only at the end, so it has to be set after
// creation and before the banner has finished.
UI_SimpleLevelUpDialog* UI_SimpleLevelUpDialog::create() { return createAutoreleased<UI_SimpleLevelUpDialog>(); }

bool UI_SimpleLevelUpDialog::init() {
    if (!Layer::init()) return false;
    delegate = nullptr;
    const float W = kSizeDevice.width, H = kSizeDevice.height;
    const Size window = Director::instance().getWinSize();
    const float h = window.height;

    popLayer = TQUI::TQPopLayer::create();
    if (!popLayer) {
        logError("UI_SimpleLevelUpDialog: the modal layer could not be made");
        return false;
    }
    popLayer->setIsSelfDismiss(false);

    // Starts fully transparent, so that the fades below can bring it to 150 of 255, about 59
    // percent opaque.
    blackLayer = LayerColor::create(Color4B(0, 0, 0, 0), window.width, window.height);
    if (blackLayer) {
        blackLayer->setPosition(0, H - window.height);
        blackLayer->runAction(FadeTo::create(0.3f, 150));
        // Along with the fade in: stays dark while the banner stands, then clears as it leaves.
        blackLayer->runAction(
            Sequence::create(FadeTo::create(0.4f, 150), DelayTime::create(1.5f), FadeOut::create(0.4f)));
        popLayer->addChild(blackLayer);
    }

    bannerLayer = Layer::create();
    bannerLayer->setAnchorPoint(Vec2(0, 0));
    bannerLayer->setPosition(0, 0);
    popLayer->addChild(bannerLayer, 10);

    raysSprite = Sprite::create("ui_xzg.png");
    if (raysSprite) {
        raysSprite->setPosition(W / 2, h / 2);
        // One full turn every 2 seconds, with no end of its own; it stops when the node is cleaned
        // up with the dialog.
        raysSprite->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        bannerLayer->addChild(raysSprite, 9);
    }
    levelSprite = Sprite::create("ui_update_1.png");
    if (levelSprite) {
        levelSprite->setPosition(W / 2, h / 2);
        bannerLayer->addChild(levelSprite, 10);
    }

    levelLabel = TQUtilities::font_gk_number(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentCenter, 0, 0);
    if (levelLabel) {
        // Anchored at its left edge, so the number begins 12 points right of the centre whatever
        // its width.
        levelLabel->setAnchorPoint(Vec2(0, 0.5f));
        // The level is read once, here, so a new level must be stored before the dialog is
        // created.
        levelLabel->setText(engine::format("%d", GameDataService::getGameInstance()->getCurrentLevel()).c_str());
        if (levelSprite) {
            const Size ls = levelSprite->getContentSize();
            levelLabel->setPosition(ls.width / 2 + 12, ls.height / 2);
            levelSprite->addChild(levelLabel);
        } else {
            // Without the level picture the number goes straight onto the banner, 12 points right
            // of the screen's middle, so it still moves with it.
            levelLabel->setPosition(W / 2 + 12, h / 2);
            bannerLayer->addChild(levelLabel, 10);
        }
    }

    // Starts one and a half design heights down, out of view: if H were 960, at -1440. The
    // sequence then takes 0.4 + 1.5 + 0.4 = 2.3 seconds, the same as the dark layer's, before it
    // ends the dialog.
    bannerLayer->setPosition(0, -1.5f * H);
    bannerLayer->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(0, 0)), DelayTime::create(1.5f),
                                            MoveTo::create(0.4f, Vec2(0, 1.5f * h)),
                                            CallFunc::create([this] { removeAlert(); })));

    addChild(popLayer);
    return true;
}

void UI_SimpleLevelUpDialog::removeAlert() {
    if (removed) return;
    removed = true;
    KWSimpleLevelUpDialogDelegate* report = delegate;
    // Holds the dialog through its own removal. The report comes last, so the delegate is called
    // when the dialog has already left the tree.
    RefPtr<UI_SimpleLevelUpDialog> keep(this);
    removeFromParentAndCleanup(true);
    if (report) report->onSimpleLevelUpEnded();
}
