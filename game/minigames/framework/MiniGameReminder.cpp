// The instruction screen: practice and unlock layouts, and the delayed start of the game.
#include "game/minigames/framework/MiniGameReminder.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameBgLayer.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace {

// Gives null when the picture cannot be made, so the callers below test the result before they use
// it.
engine::Sprite* commonSprite(const std::string& name) {
    return engine::Sprite::create(MiniGameUtil::getUICommonPath(name.c_str()));
}

// A missing node yields a default Size, which lets layout code ask for a size without its own null
// test.
engine::Size sizeOf(const engine::Node* node) {
    return node ? node->getContentSize() : engine::Size();
}

// The instructions panel "tsbar.png" with the game's "remind%d.png" centred on it.
engine::Sprite* instructionsPanel(int gameId) {
    // The panel is required and the text is not: without "tsbar.png" there are no instructions at
    // all, while a missing "remind%d.png" still returns the bare panel.
    engine::Sprite* panel = commonSprite("tsbar.png");
    if (!panel) return nullptr;
    if (engine::Sprite* text = commonSprite(engine::format("remind%d.png", gameId))) {
        const engine::Size size = panel->getContentSize();
        text->setPosition(size.width / 2, size.height / 2);
        text->setScale(0.9f);
        panel->addChild(text);
    }
    return panel;
}

}  // namespace

// The order matters. create() runs init(), which makes uiLayer but cannot know the game yet;
// gameId is set next, and only then does initReminderLayer() build the pictures. Building them any
// earlier would use the default -1 and ask for "remind-1.png".
engine::Scene* MiniGameReminder::scene(int) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MiniGameBgLayer* background = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("tsbg.png").c_str()))
        scene->addChild(background, 0);
    MiniGameReminder* screen = MiniGameReminder::create();
    if (!screen) {
        engine::logError("MiniGameReminder: the instruction screen could not be built");
        // The caller still gets a scene here, holding at most the background, so a non-null result
        // does not prove that the instruction screen exists.
        return scene;
    }
    scene->addChild(screen, 1);
    screen->gameId = globle_GameId;
    screen->initReminderLayer();
    if (screen->uiLayer) scene->addChild(screen->uiLayer.get(), 4);
    return scene;
}

bool MiniGameReminder::init() {
    QXAD::showAD(false);
    if (!MiniGameBaseLayer::init()) return false;
    designSize = kMiniGameSizeDevice;
    // The RefPtr keeps the layer until scene() attaches it, as a sibling of this screen and not as
    // its child.
    uiLayer = engine::Layer::create();
    if (!uiLayer) return false;
    MiniGameUtil::scaleLayerToMiddleTop(uiLayer.get(), designSize);
    scheduleUpdate();
    return true;
}

void MiniGameReminder::update(float) {}

// Builds from the top down: the bar comes first because its height decides where the unlock panel
// hangs, then the instructions, and in unlock mode the portrait, bubble and target. gameId,
// isMiniGamePractice and targetScore must hold their final values before the call, since they are
// read once here.
void MiniGameReminder::initReminderLayer() {
    if (!uiLayer) return;
    // Stays 0 when the bar picture is missing, and the unlock panel then hangs from the very top
    // edge.
    float barHeight = 0;
    if (engine::Sprite* bar = commonSprite("bar1.png")) {
        const engine::Size barSize = bar->getContentSize();
        barHeight = barSize.height;
        bar->setPosition(designSize.width / 2, designSize.height - barSize.height / 2);
        // Only the width is stretched, so barHeight stays true for the layout below. A bar half as
        // wide as the design gets a factor of 2; the test keeps an empty picture from dividing by
        // zero.
        if (barSize.width > 0) bar->setScaleX(kMiniGameSizeDevice.width / barSize.width);

        if (engine::Sprite* nameBar = commonSprite("gamenamebar.png")) {
            const engine::Size nameBarSize = nameBar->getContentSize();
            nameBar->setPosition(nameBarSize.width / 2, barSize.height / 2);
            if (engine::Sprite* name = commonSprite(engine::format("name%d.png", gameId))) {
                name->setPosition(nameBarSize.width / 2, nameBarSize.height / 2);
                nameBar->addChild(name);
            }
            bar->addChild(nameBar);
        }

        auto* start = engine::MenuItemImage::create(MiniGameUtil::getUICommonPath("start.png"),
                                                    MiniGameUtil::getUICommonPath("start1.png"), this,
                                                    menu_selector(MiniGameReminder::closeReminder));
        if (start) {
            // Children are placed in the bar's own unstretched coordinates. On a bar 640 wide, a
            // button 100 wide is centred at x 590, so its right edge meets the end of the bar.
            start->setPosition(barSize.width - start->getContentSize().width / 2, barSize.height / 2);
            if (engine::Menu* menu = engine::Menu::create(start, nullptr)) {
                // With the menu at the bar's origin, the item's position counts from the bar's
                // corner.
                menu->setPosition(0, 0);
                bar->addChild(menu);
            }
        }
        uiLayer->addChild(bar, 5);
    }

    instructions = instructionsPanel(gameId);
    if (isMiniGamePractice) {
        if (instructions) {
            instructions->setPosition(designSize.width / 2, designSize.height * 0.45f);
            uiLayer->addChild(instructions, 0);
        }
        // Practice has no target to announce: portrait, bubble, bubbleText and targetLabel stay
        // null, so users of their getters must expect that.
        return;
    }

    if (instructions) {
        // The anchor is the middle of the top edge, so the panel hangs directly below the bar.
        // With a design height of 960 and a bar 100 high, its top edge lies at y 860.
        instructions->setAnchorPoint(engine::Vec2(0.5f, 1));
        instructions->setPosition(designSize.width / 2, designSize.height - barHeight);
        uiLayer->addChild(instructions, 0);
        // Scaling works about the anchor, so the top edge stays against the bar while the panel
        // shrinks.
        instructions->setScale(0.6f);
    }

    const int people = GameSharedService::getGameInstance()->getPeopleIndex();
    portrait = engine::Sprite::create(engine::format("ui_smtr_%d.png", people));
    if (!portrait) {
        engine::logWarning("MiniGameReminder: no portrait for patient %d; the bubble stays hidden", people);
        // The bubble's place is derived from the portrait, so without a portrait nothing further
        // can be laid out.
        return;
    }
    const engine::Size portraitSize = portrait->getContentSize();
    portrait->setAnchorPoint(engine::Vec2(0.5f, 0));
    // On a design lower than 960 the portrait is pushed down by the difference: a height of 800
    // gives -160, a height of 1136 gives 0.
    const float bottom = designSize.height - 960 < 0 ? designSize.height - 960 : 0;
    // With the anchor at half the width, 0.45 leaves a twentieth of the picture beyond the left
    // edge: 400 wide means centre x 180 and left edge -20.
    portrait->setPosition(portraitSize.width * 0.45f, bottom);
    uiLayer->addChild(portrait);

    bubble = engine::Sprite::create("MiniGameTip/ui_dhk.png");
    if (bubble) {
        bubble->setAnchorPoint(engine::Vec2(0, 0));
        // Turns a point of the portrait into uiLayer coordinates. This must happen while the
        // portrait stands at its resting place; after the shift for the slide further down, the
        // bubble would land off the screen.
        bubble->setPosition(uiLayer->convertToNodeSpace(portrait->convertToWorldSpace(engine::Vec2(234, 408))));
        uiLayer->addChild(bubble);

        bubbleText = engine::Sprite::create("MiniGameTip/ui_dhnr4.png");
        if (bubbleText) {
            const int state = GameSharedService::getGameInstance()->getUnlockStateOnPlayMiniGames();
            // The numbering is crossed: state 1 takes the picture ending in 2, and state 2 the one
            // ending in 1. Other states keep the picture loaded above, as does a replacement that
            // fails to load.
            const char* replacement = state == 1   ? "MiniGameTip/ui_dhnr4_2.png"
                                      : state == 2 ? "MiniGameTip/ui_dhnr4_1.png"
                                                   : nullptr;
            if (replacement) {
                if (engine::Texture2D* texture = engine::TextureCache::instance().addImage(replacement))
                    bubbleText->setTexture(texture);
            }
            bubbleText->setAnchorPoint(engine::Vec2(0, 0.5f));
            bubbleText->setPosition(10, sizeOf(bubble).height / 2);
            bubble->addChild(bubbleText);

            targetLabel = MiniGameImageLabelSprite::node();
            if (targetLabel) {
                // The digits are mapped before the text is set, because the label shows its text
                // through these pictures: 250 uses those of 2, 5 and 0.
                for (int digit = 0; digit <= 9; ++digit) {
                    const std::string key = engine::format("%d", digit);
                    const std::string picture = engine::format("MiniGameTip/ui_szt_%d.png", digit);
                    targetLabel->mapTextWithImageName(key.c_str(), picture.c_str());
                }
                targetLabel->setPosition(110, 185);
                targetLabel->setTextWithSpace(MiniGameUtil::convertIntToString(targetScore).c_str(), 0,
                                              MiniGameImageLabelSpriteFileTypeImage,
                                              MiniGameImageLabelSpriteTextAlignmentCenter);
                bubbleText->addChild(targetLabel);
            }
        }
    }

    // Remembers the final place, moves the portrait one design width to the left and slides it
    // back. With a width of 640, a resting x of 180 starts at -460.
    const engine::Vec2 resting = portrait->getPosition();
    portrait->setPosition(resting.x - designSize.width, resting.y);
    portrait->runAction(engine::MoveTo::create(0.3f, resting));
    if (bubble) {
        // The bubble is invisible at scale 0, waits out the portrait's 0.3 s slide and is full
        // size 0.5 s after the start. It grows from its lower left corner, where its anchor is.
        bubble->setScale(0);
        bubble->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.2f, 1.0f)));
    }
}

void MiniGameReminder::closeReminder(engine::Ref*) {
    engine::AudioEngine::instance().playEffect("button.wav");
    // The flag is never cleared, so closeScene is scheduled once. The sound comes before this test
    // and therefore answers repeated presses too.
    if (startPending) return;
    startPending = true;
    scheduleOnce(schedule_selector(MiniGameReminder::closeScene), 0.5f);
}

void MiniGameReminder::closeScene(float) {
    engine::Scene* game = createMiniGameScene(gameId);
    if (!game) {
        // Nothing to start, and this screen has no way back of its own: return to the screen
        // that opened it (the menu).
        engine::logWarning("MiniGameReminder: game %d cannot be started; back to the menu", gameId);
        engine::Director::instance().popScene();
        return;
    }
    // Replacing, unlike pushing, leaves the scene that opened this screen directly below the game,
    // where a later popScene leads back to it.
    engine::Director::instance().replaceScene(game);
}
