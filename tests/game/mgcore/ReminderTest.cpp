// The instruction screen: practice and unlock layouts, the portrait's entrance and the one
// start per press sequence.
#include <string>
#include <vector>

#include "MgCoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSharedService.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGameReminder.h"

namespace {

using mgcoretest::MgCoreTest;

// openReminder() has to succeed before startButton() is used, since that reads the reminder
// member. The practice flag, target score and unlock state shape the layout, so a test sets them
// before opening the screen.
class ReminderTest : public MgCoreTest {
protected:
    MiniGameReminder* openReminder(int gameId) {
        // The screen takes its game from this global, so it is set before scene() is called; the
        // argument 99 stays the same for all ids.
        globle_GameId = gameId;
        engine::Scene* shown = MiniGameReminder::scene(99);
        engine::Director::instance().pushScene(shown);
        step();
        reminder = gametest::firstChildOf<MiniGameReminder>(shown);
        return reminder;
    }

    // Every sprite below `node` whose picture ends in `name`.
    static std::vector<engine::Sprite*> spritesShowing(engine::Node* node, const std::string& name) {
        std::vector<engine::Sprite*> found;
        if (!node) return found;
        for (engine::Node* child : node->getChildren()) {
            if (gametest::showsPicture(child, name)) found.push_back(static_cast<engine::Sprite*>(child));
            for (engine::Sprite* deeper : spritesShowing(child, name)) found.push_back(deeper);
        }
        return found;
    }

    // The button sits in a menu that belongs to a child of the UI layer, so the search goes
    // through those two levels and gives null when no menu there has an item.
    engine::MenuItem* startButton() const {
        for (engine::Node* bar : reminder->getUiLayer()->getChildren())
            for (auto* menu : gametest::childrenOf<engine::Menu>(bar))
                if (auto* item = gametest::firstChildOf<engine::MenuItem>(menu)) return item;
        return nullptr;
    }

    MiniGameReminder* reminder = nullptr;
};

TEST_F(ReminderTest, PracticeShowsTheGameNameAndCentredInstructionsOnly) {
    // Practice mode comes from resetGlobals() in SetUp(). A target is set on purpose: the missing
    // label below shows that the mode decides, not the score.
    targetScore = 1300;
    ASSERT_NE(openReminder(2), nullptr);
    EXPECT_EQ(reminder->gameId, 2);
    EXPECT_EQ(gametest::hostCallLines(*bridge), std::vector<std::string>{"showAD(false)"});
    engine::Layer* ui = reminder->getUiLayer();
    // The UI layer hangs on the scene, beside the reminder and not below it.
    EXPECT_EQ(ui->getParent(), gametest::shownScene());
    EXPECT_EQ(spritesShowing(ui, "name2.png").size(), 1u);
    ASSERT_EQ(spritesShowing(ui, "remind2.png").size(), 1u);
    EXPECT_FLOAT_EQ(spritesShowing(ui, "remind2.png")[0]->getScale(), 0.9f);
    engine::Sprite* panel = reminder->getInstructions();
    ASSERT_NE(panel, nullptr);
    // Horizontally centred, at 0.45 of the height: y 432.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 960 * 0.45f));
    EXPECT_EQ(reminder->getPortrait(), nullptr);
    EXPECT_EQ(reminder->getBubble(), nullptr);
    EXPECT_EQ(reminder->getTargetLabel(), nullptr);
    ASSERT_NE(startButton(), nullptr);
}

TEST_F(ReminderTest, UnlockModeSlidesInThePortraitAndPopsUpTheTargetBubble) {
    isMiniGamePractice = false;
    targetScore = 10;
    GameSharedService::getGameInstance()->setPeopleIndex(3);
    ASSERT_NE(openReminder(1), nullptr);

    engine::Sprite* panel = reminder->getInstructions();
    ASSERT_NE(panel, nullptr);
    // In unlock mode the panel hangs from its top edge and is smaller, 0.6 instead of the 0.9 of
    // practice.
    EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(panel->getScale(), 0.6f);

    engine::Sprite* portrait = reminder->getPortrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(gametest::showsPicture(portrait, "ui_smtr_3.png"));
    // The portrait comes to rest with its position at 0.45 of its own width, so the expected value
    // follows the picture's size.
    const float restX = portrait->getContentSize().width * 0.45f;
    // One frame after opening it is still more than 600 units left of its place.
    EXPECT_LT(portrait->getPositionX(), restX - 600);
    engine::Sprite* bubble = reminder->getBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0);

    // The entrance runs in order: at 0.3 s the portrait stands still while the bubble has no size
    // yet, and by 0.55 s the bubble is at full scale.
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(portrait->getPositionX(), restX);
    EXPECT_FLOAT_EQ(portrait->getPositionY(), 0);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0);
    stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1);

    // The target: "1" and "0" centred on x 110 of the bubble text, standing on y 185.
    MiniGameImageLabelSprite* label = reminder->getTargetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), reminder->getBubbleText());
    EXPECT_EQ(label->getPosition(), engine::Vec2(110, 185));
    const auto& glyphs = label->getGlyphSprites();
    ASSERT_EQ(glyphs.size(), 2u);
    const float w = glyphs[0]->getContentSize().width;
    // Two digits of width w, placed by their left edges at -w and 0, fill the stretch from -w to w
    // and so are centred on the label's position.
    EXPECT_FLOAT_EQ(glyphs[0]->getPositionX(), -w);
    EXPECT_FLOAT_EQ(glyphs[1]->getPositionX(), 0);
    EXPECT_TRUE(gametest::showsPicture(glyphs[0].get(), "ui_szt_1.png"));
    EXPECT_TRUE(gametest::showsPicture(glyphs[1].get(), "ui_szt_0.png"));
}

TEST_F(ReminderTest, TheBubbleTextNamesThePrize) {
    isMiniGamePractice = false;
    struct Case {
        UnlockStateOnPlayMiniGames state;
        const char* picture;
    };
    // The game stays the same in each case; only the unlock state picks the picture.
    const Case cases[] = {{kUnlockSceneOnPlayMiniGames, "MiniGameTip/ui_dhnr4.png"},
                          {kUnlockToolOnPlayMiniGames, "MiniGameTip/ui_dhnr4_2.png"},
                          {kUnlockToolOnPlayMiniGamesAlt, "MiniGameTip/ui_dhnr4_1.png"}};
    for (const Case& c : cases) {
        GameSharedService::getGameInstance()->setUnlockStateOnPlayMiniGames(c.state);
        ASSERT_NE(openReminder(4), nullptr);
        ASSERT_NE(reminder->getBubbleText(), nullptr);
        // The texture cache key ends in the picture's path. Matching the whole file name keeps
        // "ui_dhnr4.png" apart from its "_1" and "_2" variants.
        const std::string key =
            engine::TextureCache::instance().getKeyForTexture(reminder->getBubbleText()->getTexture());
        EXPECT_TRUE(gametest::endsWith(key, c.picture)) << key;
        // Taking the screen down again lets each case start from the same stack; reminder is set
        // anew by the next opening.
        engine::Director::instance().popScene();
        step();
    }
}

TEST_F(ReminderTest, PressingStartTwiceStartsOnceAndAMissingGameGoesBackToTheMenu) {
    // Id 5 has no game scene: the start is attempted once, logged, and the screen that opened
    // the instructions comes back.
    engine::Scene* opener = gametest::shownScene();
    ASSERT_NE(openReminder(5), nullptr);
    engine::MenuItem* start = startButton();
    ASSERT_NE(start, nullptr);
    // Started after the screen is open, so that lines logged while opening cannot upset the check
    // for an empty log.
    engine::LogCapture log;
    start->activate();
    stepSeconds(0.2f);
    start->activate();
    // The second press is still heard, it just starts nothing more.
    EXPECT_EQ(effectCount("button.wav"), 2);
    // 0.45 s after the first press nothing has been attempted: the start is delayed.
    stepSeconds(0.25f);
    EXPECT_TRUE(log.lines().empty());
    // Now 1.05 s after the first press and 0.85 s after the second, long enough for a second start
    // to show up if the second press had caused one.
    stepSeconds(0.6f);
    int attempts = 0;
    // The comparison adds 1 for a matching line and 0 for others.
    for (const std::string& line : log.lines()) attempts += line.find("no game has id 5") != std::string::npos;
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(gametest::shownScene(), opener);
    EXPECT_EQ(gametest::firstChildOf<MiniGameReminder>(gametest::shownScene()), nullptr);
}

TEST_F(ReminderTest, BackKeyAsksForTheExitConfirmationAndStays) {
    ASSERT_NE(openReminder(3), nullptr);
    // The key only makes the host show its dialog. The check after it compares the pointer, so a
    // reminder rebuilt in the meantime would not pass.
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
    EXPECT_EQ(hostMethods().back(), "showExitConfirmDlg");
    EXPECT_EQ(gametest::firstChildOf<MiniGameReminder>(gametest::shownScene()), reminder);
}

}  // namespace

namespace {

TEST_F(ReminderTest, StartReplacesTheScreenWithTheGameOnTheSameStackLevel) {
    ASSERT_NE(openReminder(1), nullptr);
    engine::Scene* instructions = gametest::shownScene();
    // Taken with the instructions on top. An equal depth afterwards means the game took their
    // place, so leaving the game does not lead back through them.
    const size_t depth = engine::Director::instance().getSceneStackSize();
    startButton()->activate();
    // Longer than the start delay, which the double press test shows to exceed 0.45 s.
    stepSeconds(0.6f);
    EXPECT_NE(gametest::shownScene(), instructions);
    EXPECT_EQ(engine::Director::instance().getSceneStackSize(), depth);
}

}  // namespace
