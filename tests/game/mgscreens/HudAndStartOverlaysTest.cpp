// The in-game HUD (its redraw, the last-seconds tick, the target bar and the pause button)
// and the two start overlays (count-down and tap-to-start).
#include <set>
#include <string>
#include <vector>

#include "MgScreensTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameCountDownLayer.h"
#include "game/minigames/framework/MiniGamePause.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameTapLayer.h"

namespace {

using mgscreenstest::MgScreensTest;

class HudTest : public MgScreensTest {
protected:
    // Pushes a new game scene on each call, so a second call in one test leaves the earlier scene
    // below and points hud and gameScene at the new one. A null HUD is reported with EXPECT
    // because ASSERT macros cannot be used in a function that returns a value.
    MiniGameCommomBgLayer* openHud(bool showTimer, int seconds) {
        pushGameScene();
        hud = MiniGameCommomBgLayer::creatUILayer(showTimer, seconds);
        EXPECT_NE(hud, nullptr);
        gameScene->addChild(hud, 3);
        return hud;
    }
    // One frame of play handing (seconds, score) to the HUD.
    void play(int seconds, int score) {
        // Despite its name the call takes the values in: seconds first, then score.
        hud->getScoreAndTimer(seconds, score);
        step();
    }
    MiniGameCommomBgLayer* hud = nullptr;
};

// Every digit set of the mini-game screens draws its digits: the ten pictures of a set are
// ten different pictures, not ten copies of one blank box.
TEST(MiniGameDigitPictures, EachSetHoldsTenDifferentDigits) {
    for (const char* prefix : {"MiniGames/UICommon/time_", "MiniGames/UICommon/hs_", "MiniGames/UICommon/shuzi2-",
                               "MiniGames/UICommon/score_", "MiniGameTip/ui_szt_"}) {
        SCOPED_TRACE(prefix);
        // Holds whole file contents, so byte-identical pictures collapse into one entry and lower
        // the final count.
        std::set<std::vector<uint8_t>> pictures;
        for (int digit = 0; digit <= 9; ++digit) {
            const std::string path = std::string(MORVANE_TEST_ASSETS) + "/" + prefix + std::to_string(digit) + ".png";
            std::vector<uint8_t> bytes = engine::FileUtils::instance().getDataFromFile(path);
            // Needed besides the count: a single unreadable picture would enter the set as one
            // empty entry and could still bring it to ten.
            ASSERT_FALSE(bytes.empty()) << path;
            pictures.insert(std::move(bytes));
        }
        EXPECT_EQ(pictures.size(), 10u);
    }
}

TEST_F(HudTest, ShowsTheStartSecondsAtOnceAndAsksForTheBanner) {
    openHud(true, 45);
    // Read before any call of play(), so the digits come from the 45 given at creation.
    EXPECT_EQ(glyphs(hud->getTimeLabel()), "time_4.png time_5.png");
    EXPECT_EQ(glyphs(hud->getScoreLabel()), "time_0.png");
    EXPECT_NE(hud->getClock(), nullptr);
    EXPECT_EQ(hud->getTargetBar(), nullptr) << "no target bar in practice";
    EXPECT_EQ(hud->getTargetLabel(), nullptr);
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showAD(true)"});
}

TEST_F(HudTest, TicksOncePerShownValueBelowElevenAndNeverWhenTimeRisesAgain) {
    openHud(true, 45);
    // Hands over 46 values, of which the eleven from 10 down to 0 must tick.
    for (int s = 45; s >= 0; --s) play(s, 0);
    EXPECT_EQ(effectCount("counter.mp3"), 11) << "10, 9, ... 1 and 0";

    // A time bonus: no tick until the seconds fall below the last ticked value.
    struct Case {
        int seconds;
        int ticksAfter;
    };
    // The first HUD ended at 0, yet this one has to tick at 10, so the last ticked value must not
    // carry over from one HUD to the next.
    openHud(true, 20);
    const int before = effectCount("counter.mp3");
    // Traced: 12 is too high to tick and 10 gives the first tick. 15 and 11 are silent, the second
    // 10 only equals the last ticked value, 9 gives the second tick, and the repeated 9 adds none.
    for (const Case& c : {Case{12, 0}, Case{10, 1}, Case{15, 1}, Case{11, 1}, Case{10, 1}, Case{9, 2}, Case{9, 2}}) {
        play(c.seconds, 0);
        EXPECT_EQ(effectCount("counter.mp3") - before, c.ticksAfter) << "at " << c.seconds << " s";
    }
}

TEST_F(HudTest, NegativeValuesKeepWhatIsShownAndSoundNothing) {
    openHud(true, 45);
    // 7 is itself a ticking value, so the count is noted after it. A -1 taken as a real time would
    // lie below 7 and tick once more.
    play(7, 12);
    const int ticks = effectCount("counter.mp3");
    play(-1, -3);
    EXPECT_EQ(glyphs(hud->getTimeLabel()), "time_7.png");
    EXPECT_EQ(glyphs(hud->getScoreLabel()), "time_1.png time_2.png");
    EXPECT_EQ(effectCount("counter.mp3"), ticks);
}

TEST_F(HudTest, WithoutTheTimerThereIsNoClockAndTheSecondsAreIgnored) {
    openHud(false, 0);
    // 3 seconds would tick on a HUD with a timer, so the zero count below shows that the value is
    // dropped and not just hidden.
    play(3, 250);
    EXPECT_EQ(hud->getClock(), nullptr);
    EXPECT_EQ(hud->getTimeLabel(), nullptr);
    EXPECT_EQ(effectCount("counter.mp3"), 0);
    EXPECT_EQ(glyphs(hud->getScoreLabel()), "time_2.png time_5.png time_0.png");
}

TEST_F(HudTest, UnlockModeShowsTheTargetFixedAtCreation) {
    isMiniGamePractice = false;
    // Must be set before the HUD is opened, because the label keeps the value found at creation.
    // The change to 99 further down has to leave "10" on show.
    targetScore = 10;
    openHud(true, 45);
    ASSERT_NE(hud->getTargetBar(), nullptr);
    EXPECT_EQ(hud->getTargetBar()->getOpacity(), 200);
    targetScore = 99;
    play(40, 1);
    EXPECT_EQ(glyphs(hud->getTargetLabel()), "time_1.png time_0.png");
}

TEST_F(HudTest, PauseStopsTheSoundsAndPushesOnePauseSceneOverTheFrozenGame) {
    openHud(true, 45);
    step(3);
    const int framesBefore = game->frames;

    tapNode(hud->getPauseItem());
    tapNode(hud->getPauseItem());  // a second tap before the switch
    EXPECT_EQ(audio->callsOf("stopAllEffects").size(), 1u);
    EXPECT_EQ(effects().back(), "button.wav");
    EXPECT_TRUE(hud->pausePressed);
    // The base scene, the game scene and one pause scene make three; a second push by the second
    // tap would make four.
    EXPECT_EQ(stackSize(), 3u) << "one pause scene over the game";
    step(30);
    ASSERT_NE(gametest::firstChildOf<MiniGamePause>(running()), nullptr);
    // Of the 30 frames stepped, the game may get one more update before the switch; without the
    // freeze it would count on through the rest.
    EXPECT_EQ(game->frames, framesBefore + 1) << "the game stops once the pause scene is shown";
}

// --- count-down ----------------------------------------------------------------------------

class CountDownTest : public MgScreensTest {
protected:
    // The base SetUp has to come first, since it opens the world that the scene and the overlay
    // are built in. The overlay is looked up inside the holder that scene() returns, and the
    // picture size is noted while the first step is showing, as the reference for later steps.
    void SetUp() override {
        MgScreensTest::SetUp();
        pushGameScene();
        holder = MiniGameCountDownLayer::scene(game);
        ASSERT_NE(holder, nullptr);
        overlay = gametest::firstChildOf<MiniGameCountDownLayer>(holder);
        ASSERT_NE(overlay, nullptr);
        gameScene->addChild(holder, 10);
        sprite = overlay->getStepSprite();
        ASSERT_NE(sprite, nullptr);
        firstSize = sprite->getContentSize();
    }
    engine::Node* holder = nullptr;
    MiniGameCountDownLayer* overlay = nullptr;
    engine::Sprite* sprite = nullptr;
    engine::Size firstSize;
};

TEST_F(CountDownTest, ShowsFourOneSecondStepsThenStartsTheGameOnceAndGoes) {
    // Keeps the overlay alive after it has been removed, so that its parent can still be read at
    // the end.
    engine::RefPtr<MiniGameCountDownLayer> watch(overlay);
    bool overlayShownAtStart = false;
    // Runs inside goStart(), the one moment at which the order of starting the game and removing
    // the overlay can be seen.
    game->onStart = [&] { overlayShownAtStart = overlay->getParent() != nullptr; };
    struct Step {
        const char* picture;
        const char* sound;
    };
    const std::vector<Step> steps = {{"daojishi_3.png", "Common_countdown.mp3"},
                                     {"daojishi_2.png", "Common_countdown.mp3"},
                                     {"daojishi_1.png", "Common_countdown.mp3"},
                                     {"GO.png", "Common_countdown_go.mp3"}};
    for (size_t i = 0; i < steps.size(); ++i) {
        // 60 frames make one second. The first step is checked without stepping, because it must
        // be on show as soon as the overlay exists.
        if (i > 0) step(60);
        EXPECT_TRUE(gametest::showsPicture(sprite, steps[i].picture)) << i;
        EXPECT_EQ(effects().back(), steps[i].sound) << i;
        EXPECT_EQ(effects().size(), i + 1);
        EXPECT_EQ(sprite->getContentSize(), firstSize) << "every step at the first picture's size";
        EXPECT_EQ(sprite->getOpacity(), 255) << "a step begins opaque";
        EXPECT_FLOAT_EQ(sprite->getScale(), 0.5f) << "and at half size";
        // Still zero while GO is showing: the game starts when that step ends, not when it begins.
        EXPECT_EQ(game->starts, 0);
    }
    step(60);
    EXPECT_EQ(game->starts, 1);
    EXPECT_TRUE(overlayShownAtStart) << "the game starts before the overlay goes";
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_EQ(holder->getParent(), gameScene) << "the empty holder stays";
    // Two more seconds would reveal a count-down that runs on or reports a second time.
    step(120);
    EXPECT_EQ(game->starts, 1);
}

TEST_F(CountDownTest, SwallowsEveryTouchUntilItIsGone) {
    tap(320, 480);
    tap(20, 900);
    EXPECT_EQ(game->tapsBelow, 0);
    EXPECT_TRUE(overlay->getPopLayer()->hasBeenTouched);
    // Four steps of 60 frames plus two spare frames, 242 in all, after which the same tap must
    // reach the game.
    step(4 * 60 + 2);
    tap(320, 480);
    EXPECT_EQ(game->tapsBelow, 1);
}

// --- tap to start --------------------------------------------------------------------------

class TapLayerTest : public MgScreensTest {};

TEST_F(TapLayerTest, TheFirstTouchAnywhereStartsTheGameOnTheNextFrameOnce) {
    pushGameScene();
    MiniGameCommomBgLayer* hud = MiniGameCommomBgLayer::creatUILayer(false, 0);
    gameScene->addChild(hud, 3);
    engine::Node* holder = MiniGameTapLayer::scene(game);
    // The reference keeps the overlay readable after it leaves the scene.
    engine::RefPtr<MiniGameTapLayer> overlay(gametest::firstChildOf<MiniGameTapLayer>(holder));
    ASSERT_NE(overlay, nullptr);
    gameScene->addChild(holder, 10);
    step();
    EXPECT_EQ(overlay->getPopLayer()->getOpacity(), 128);

    // The tap is aimed at the pause button on purpose: it lies under the overlay, so one touch
    // shows both that any spot starts the game and that nothing below receives it.
    tapNode(hud->getPauseItem());
    EXPECT_EQ(game->starts, 0) << "the start waits for the next frame";
    EXPECT_FALSE(hud->pausePressed) << "the pause button under the overlay does not react";
    step();
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
    tap(320, 480);
    step(5);
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(game->tapsBelow, 1) << "once it is gone touches reach the game";
    // Base and game only, so no pause scene was pushed at any point.
    EXPECT_EQ(stackSize(), 2u);
}

TEST_F(TapLayerTest, WithoutADelegateItStillGoesOnTheFirstTouch) {
    pushGameScene();
    engine::RefPtr<MiniGameTapLayer> overlay(MiniGameTapLayer::create(nullptr));
    ASSERT_NE(overlay, nullptr);
    gameScene->addChild(overlay.get(), 10);
    // Ten frames without a touch must leave the overlay in place, so it is the touch and not time
    // that removes it.
    step(10);
    EXPECT_EQ(overlay->getParent(), gameScene);
    tap(100, 100);
    step();
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(game->starts, 0);
}

}  // namespace
