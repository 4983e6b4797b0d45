// The in-game HUD: its layout, the per-frame redraw with the last-seconds tick, and the pause.
#include "game/minigames/framework/MiniGameCommomBgLayer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGamePause.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

// The two fields are set before init() because init() reads them: showTimer decides whether a
// clock is built and seconds is the first number drawn.
MiniGameCommomBgLayer* MiniGameCommomBgLayer::creatUILayer(bool showTimer, int seconds) {
    return createAutoreleasedWith<MiniGameCommomBgLayer>([&](MiniGameCommomBgLayer& hud) {
        hud.showTimer = showTimer;
        hud.seconds = seconds;
        return hud.init();
    });
}

Scene* MiniGameCommomBgLayer::scene() { return Scene::create(); }

bool MiniGameCommomBgLayer::init() {
    QXAD::showAD(true);
    if (!Layer::init()) return false;
    designSize = kMiniGameSizeDevice;
    const float W = designSize.width, H = designSize.height;

    uiLayer = Layer::create();
    if (!uiLayer) return false;
    // From here on children of uiLayer are placed in design units; scaling and moving the layer
    // fits them to the window as a whole.
    MiniGameUtil::scaleLayerToMiddleTop(uiLayer, designSize);
    addChild(uiLayer, 5);

    if (Sprite* backdrop = Sprite::create(MiniGameUtil::getUICommonPath("ui_ad.png"))) {
        const Size size = backdrop->getContentSize();
        backdrop->setPosition(W / 2, H - size.height / 2);
        // Only the width is stretched, so the height stays as drawn: a picture 320 wide in a
        // design 640 wide gets factor 2. The check avoids dividing by a zero width.
        if (size.width > 0) backdrop->setScaleX(W / size.width);
        uiLayer->addChild(backdrop, 0);
    }

    gameBar = Sprite::create(MiniGameUtil::getUICommonPath("gamebar1.png"));
    if (gameBar) {
        const Size bar = gameBar->getContentSize();
        gameBar->setPosition(W / 2, H - bar.height / 2 - dynamicValue(50));
        if (bar.width > 0) gameBar->setScaleX(W / bar.width);
        pauseItem = makeButton("pause1.png", "pause2.png", nullptr, this, menu_selector(MiniGameCommomBgLayer::Pause));
        if (pauseItem) {
            const Size item = pauseItem->getContentSize();
            // The button is a child of the bar, so this is in the bar's own unscaled units, and
            // the bar's horizontal stretch applies to the button too. With a bar 640 wide and a
            // button 80 wide, x is 600 and the right edges meet.
            pauseItem->setPosition(bar.width - item.width / 2, 0.6f * bar.height);
            addMenuWith(gameBar, pauseItem);
        }
        uiLayer->addChild(gameBar, 0);
    } else {
        logError("MiniGameCommomBgLayer: no game bar picture; the HUD has no pause button");
    }

    // Needs designSize and uiLayer, so it must stay after both are set.
    initTimer();

    const float rowY = H - dynamicValue(73.5f);
    addPicture(uiLayer, "sc.png", Vec2(0.45f * W, rowY));
    scoreLabel = makeDigitLabel("time_");
    if (scoreLabel) {
        scoreLabel->setPosition(0.55f * W, rowY - dynamicValue(10));
        showNumber(scoreLabel, score, MiniGameImageLabelSpriteTextAlignmentLeft);
        uiLayer->addChild(scoreLabel, 0);
    }

    // Practice has no target to reach, so neither the strip nor its number is built. The number is
    // drawn once here; update() does not refresh it.
    if (!isMiniGamePractice) {
        const float barHeight = gameBar ? gameBar->getContentSize().height : 0;
        targetBar = Sprite::create(MiniGameUtil::getUICommonPath("targetbar.png"));
        const float targetHeight = targetBar ? targetBar->getContentSize().height : 0;
        // The strip's centre lies half of both heights below H - dynamicValue(58): heights of 100
        // and 40 give 70, with the strip's top edge 50 below that level. A missing picture counts
        // as height 0, so the digits still get a place.
        const float yTarget = H - dynamicValue(58) - (barHeight + targetHeight) / 2;
        if (targetBar) {
            targetBar->setPosition(W / 2, yTarget);
            targetBar->setOpacity(200);
            uiLayer->addChild(targetBar, 0);
        }
        targetLabel = makeDigitLabel("time_");
        if (targetLabel) {
            targetLabel->setPosition(W / 2, yTarget - 0.3f * targetHeight);
            showNumber(targetLabel, targetScore, MiniGameImageLabelSpriteTextAlignmentCenter);
            uiLayer->addChild(targetLabel, 0);
        }
    }

    scheduleUpdate();
    return true;
}

void MiniGameCommomBgLayer::initTimer() {
    // An existing label makes a second call do nothing, so the clock is not built twice.
    if (!showTimer || timeLabel) return;
    const float H = designSize.height;
    const float clockY = H - dynamicValue(73.5f);
    clock = Sprite::create(MiniGameUtil::getUICommonPath("clock.png"));
    // Without the clock picture the width counts as 0, and the seconds move to the left edge.
    const float clockWidth = clock ? clock->getContentSize().width : 0;
    if (clock) {
        clock->setPosition(clockWidth / 2, clockY);
        uiLayer->addChild(clock, 0);
    }
    timeLabel = makeDigitLabel("time_");
    if (!timeLabel) return;
    timeLabel->setPosition(1.05f * clockWidth, clockY - dynamicValue(10));
    showNumber(timeLabel, seconds, MiniGameImageLabelSpriteTextAlignmentLeft);
    uiLayer->addChild(timeLabel, 0);
}

void MiniGameCommomBgLayer::update(float) {
    if (showTimer && seconds >= 0) {
        // The threshold starts at 11, so 11 is silent and 10 ticks and lowers it to 10. Further
        // frames at 10 stay silent until 9 arrives, and so on down to 0. A jump from 10 to 7 ticks
        // once, and a count that rises again does not tick until it falls below the lowest value
        // reached.
        if (seconds < tickThreshold) {
            playSound(kTickSound);
            tickThreshold = seconds;
        }
        showNumber(timeLabel, seconds, MiniGameImageLabelSpriteTextAlignmentLeft);
    }
    if (score >= 0) showNumber(scoreLabel, score, MiniGameImageLabelSpriteTextAlignmentLeft);
}

// Only stores the values; drawing and ticking wait for update(), so of several calls within one
// frame the last one counts.
void MiniGameCommomBgLayer::getScoreAndTimer(int newSeconds, int newScore) {
    seconds = newSeconds;
    score = newScore;
}

void MiniGameCommomBgLayer::Pause(Ref*) {
    Director& director = Director::instance();
    // The pause scene shows from the next frame on; a second tap before that would stack a
    // second pause scene over the first.
    if (pauseFrame == director.getTotalFrames()) return;
    // Effects are stopped before the button sound is played; the other way round the click would
    // be cut off as well.
    AudioEngine::instance().stopAllEffects();
    playButtonSound();
    Scene* pause = MiniGamePause::scene();
    if (!pause) {
        logError("MiniGameCommomBgLayer: the pause scene could not be made; the game goes on");
        return;
    }
    director.pushScene(pause);
    // Recorded only after a successful push, so a failed attempt leaves pausePressed alone and the
    // button can be tried again at once.
    pauseFrame = director.getTotalFrames();
    pausePressed = true;
}
