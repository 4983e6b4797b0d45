// The hall: the seeded draw of door and patient, the doors open by level (with stored levels
// out of range), the walk-in timeline, enter into the tip scene, back to the title, and the
// host calls it makes.
#include <memory>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionCrossFade.h"
#include "game/app/GameSettingsKeys.h"
#include "game/hall/KM_HallScene.h"
#include "game/hall/KM_SelectLevelTipLayer.h"
#include "game/hall/KM_StartScene.h"
#include "game/ui/KWBonusMenuItem.h"
#include "tests/game/hall/HallTestSupport.h"

using namespace engine;
using namespace halltest;

namespace {

bool showsPicture(Node* node, const std::string& name) {
    const std::string file = node ? node->getPictureFile() : std::string();
    return file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
}

class HallSceneTest : public HallTest {
protected:
    void TearDown() override {
        HallTest::TearDown();
        clock.reset();
    }

    // Opens a hall with "My_Level" stored as `storedLevel` (none when empty) at the wall
    // time `seconds`.
    KM_HallScene* openHall(std::optional<int> storedLevel, long seconds) {
        if (storedLevel) SettingsStore::instance().setIntegerForKey("My_Level", *storedLevel);
        clock.reset();  // a clock going away restores the system clock, so drop it first
        clock = std::make_unique<FakeWallClock>(static_cast<double>(seconds));
        runFirst(KM_HallScene::scene());
        return shownLayer<KM_HallScene>();
    }

    std::unique_ptr<FakeWallClock> clock;
};

// The draws the generator seeded with the time gives (srand48, then lrand48 for the door
// modulo the level, the patient modulo 4 and the blink pause modulo 3, each plus one),
// worked out once.
struct HallDraw {
    int level;
    long seconds;
    int door;
    int people;
    int blink;
};

TEST_F(HallSceneTest, DrawsDoorPatientAndBlinkPauseFromTheGeneratorSeededWithTheTime) {
    const HallDraw draws[] = {
        {1, 1000L, 1, 1, 1}, {1, 31337L, 1, 2, 1}, {1, 1700000000L, 1, 1, 2}, {1, 1700000123L, 1, 3, 2},
        {2, 1000L, 1, 1, 1}, {2, 31337L, 1, 2, 1}, {2, 1700000000L, 1, 1, 2}, {2, 1700000123L, 2, 3, 2},
        {3, 1000L, 3, 1, 1}, {3, 31337L, 2, 2, 1}, {3, 1700000000L, 2, 1, 2}, {3, 1700000123L, 3, 3, 2},
        {4, 1000L, 3, 1, 1}, {4, 31337L, 1, 2, 1}, {4, 1700000000L, 3, 1, 2}, {4, 1700000123L, 2, 3, 2},
    };
    for (const HallDraw& draw : draws) {
        SCOPED_TRACE("level " + std::to_string(draw.level) + ", time " + std::to_string(draw.seconds));
        resetDirector();
        KM_HallScene* hall = openHall(draw.level, draw.seconds);
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->getDoorIndex(), draw.door);
        EXPECT_EQ(hall->getPeopleIndex(), draw.people);
        EXPECT_FLOAT_EQ(hall->getBlinkPause(), static_cast<float>(draw.blink));
        EXPECT_EQ(GameSharedService::getGameInstance()->getCurrentDoorIndex(), draw.door);
        EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), draw.people);
        EXPECT_TRUE(showsPicture(hall->getPeopleBody(), "hall_body_" + std::to_string(draw.people) + ".png"));
    }
}

TEST_F(HallSceneTest, DoorsOpenByLevel) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        resetDirector();
        KM_HallScene* hall = openHall(level, 5000);
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->getDoorLockSprite(1), nullptr);
        EXPECT_EQ(hall->getDoorIcon(1)->getColor(), Color3B(255, 255, 255));
        for (int door = 2; door <= 4; ++door) {
            const bool open = door <= level;
            EXPECT_EQ(hall->getDoorLockSprite(door) == nullptr, open) << "door " << door;
            EXPECT_EQ(hall->getDoorIcon(door)->getColor(),
                      open ? Color3B(255, 255, 255) : Color3B(100, 100, 100))
                << "door " << door;
        }
        for (int door = 1; door <= 4; ++door) {
            EXPECT_FALSE(hall->getDoorSprite(door)->isVisible());
            EXPECT_FALSE(hall->getDoorMarkSprite(door)->isVisible());
        }
    }
}

TEST_F(HallSceneTest, AtLevelOneTheDoorIsAlwaysTheNoseDoor) {
    for (long seconds = 100; seconds < 130; ++seconds) {
        resetDirector();
        KM_HallScene* hall = openHall(1, seconds);
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->getDoorIndex(), 1) << "time " << seconds;
    }
}

// A stored level outside 1..4 must not index the door tables out of range: the hall uses
// the level clamped to 1..4 and leaves the stored value alone.
TEST_F(HallSceneTest, StoredLevelOutsideTheRangeIsClampedForTheDoorsAndKeptInTheStore) {
    struct Case {
        int stored;
        int clamped;
    };
    struct Door {
        long seconds;
        int atLevelOne;
        int atLevelFour;
    };
    const Door doors[] = {{1234L, 1, 4}, {98765L, 1, 3}, {1700000001L, 1, 1}};
    for (Case c : {Case{5, 4}, Case{7, 4}, Case{1000, 4}, Case{-3, 1}, Case{-1000, 1}}) {
        for (const Door& expected : doors) {
            const long seconds = expected.seconds;
            SCOPED_TRACE("stored " + std::to_string(c.stored) + ", time " + std::to_string(seconds));
            resetDirector();
            LogCapture log;
            KM_HallScene* hall = openHall(c.stored, seconds);
            ASSERT_NE(hall, nullptr);
            EXPECT_EQ(hall->getTableLevel(), c.clamped);
            EXPECT_EQ(hall->getDoorIndex(), c.clamped == 4 ? expected.atLevelFour : expected.atLevelOne);
            EXPECT_GE(hall->getDoorIndex(), 1);
            EXPECT_LE(hall->getDoorIndex(), c.clamped);
            for (int door = 2; door <= 4; ++door)
                EXPECT_EQ(hall->getDoorLockSprite(door) == nullptr, door <= c.clamped);
            EXPECT_EQ(SettingsStore::instance().getIntegerForKey("My_Level", 0), c.stored);
            EXPECT_TRUE(log.contains("outside 1..4"));

            // The visit goes on as usual: the chosen door's mark shows on arrival.
            step(125);
            EXPECT_TRUE(hall->getDoorMarkSprite(hall->getDoorIndex())->isVisible());
        }
    }
}

TEST_F(HallSceneTest, MissingOrZeroLevelIsStoredAsOne) {
    for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(0)}) {
        resetDirector();
        SettingsStore::instance().removeKey("My_Level");
        KM_HallScene* hall = openHall(stored, 42);
        ASSERT_NE(hall, nullptr);
        EXPECT_EQ(hall->getLevel(), 1);
        EXPECT_EQ(SettingsStore(dir + "/settings.txt").getIntegerForKey("My_Level", 0), 1);
    }
}

TEST_F(HallSceneTest, RequestedDoorAndPatientAreShownOnceThenTheHallDrawsAgain) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setNewDoorIndex(3);
    shared->setNewPeopleIndex(2);
    KM_HallScene* hall = openHall(1, 777);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getDoorIndex(), 3);
    EXPECT_EQ(hall->getPeopleIndex(), 2);
    EXPECT_EQ(shared->getNewDoorIndex(), 0);
    EXPECT_EQ(shared->getNewPeopleIndex(), 0);
    EXPECT_EQ(shared->getCurrentDoorIndex(), 3);

    resetDirector();
    hall = openHall(1, 778);
    EXPECT_EQ(hall->getDoorIndex(), 1);
    EXPECT_EQ(hall->getPeopleIndex(), 2);  // the draw at 778 s
}

TEST_F(HallSceneTest, RequestedDoorOutsideTheRangeIsDroppedForTheDraw) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setNewDoorIndex(9);
    shared->setNewPeopleIndex(-2);
    LogCapture log;
    KM_HallScene* hall = openHall(4, 2024);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getDoorIndex(), 3);  // the draw at 2024 s, level 4
    EXPECT_EQ(hall->getPeopleIndex(), 1);
    EXPECT_EQ(shared->getNewDoorIndex(), 0);
    EXPECT_TRUE(log.contains("requested door 9"));
}

TEST_F(HallSceneTest, WalkInTimeline) {
    KM_HallScene* hall = openHall(4, 4242);
    ASSERT_NE(hall, nullptr);
    const int door = hall->getDoorIndex();
    const int p = hall->getPeopleIndex();
    Sprite* body = hall->getPeopleBody();
    const float bodyWidth = body->getContentSize().width;
    ASSERT_GT(bodyWidth, 0);

    // t = 0: just outside the left edge, standing on y = 180; nothing to tap yet.
    EXPECT_FLOAT_EQ(body->getPositionX(), -bodyWidth / 2);
    EXPECT_FLOAT_EQ(body->getPositionY(), 180);
    EXPECT_FALSE(hall->getEnterButton()->isVisible());
    EXPECT_FALSE(hall->getBackButton()->isVisible());

    float lowest = 180, highest = 180;
    for (int frame = 1; frame <= 119; ++frame) {
        step();
        lowest = std::min(lowest, body->getPositionY());
        highest = std::max(highest, body->getPositionY());
        if (frame == 16) {  // 0.27 s: the first blink shows its third frame
            EXPECT_TRUE(showsPicture(hall->getPeopleEye(), "hall_eye_" + std::to_string(3 * p) + ".png"));
        }
        if (frame == 60) {  // 1 s: halfway, on the line between two hops
            EXPECT_NEAR(body->getPositionX(), -bodyWidth / 2 + (320 + bodyWidth / 2) / 2, 0.5f);
        }
    }
    // Four hops that dip 10 units under the path, never above it.
    EXPECT_NEAR(lowest, 170, 0.5f);
    EXPECT_FLOAT_EQ(highest, 180);
    EXPECT_EQ(hall->getWordSprite(), nullptr);
    EXPECT_FALSE(hall->getDoorMarkSprite(door)->isVisible());

    // 2.0 s: at the middle; the bubble is made transparent and small; the door mark blinks.
    step(2);
    EXPECT_NEAR(body->getPositionX(), 320, 0.01f);
    EXPECT_NEAR(body->getPositionY(), 180, 0.01f);
    Sprite* word = hall->getWordSprite();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getParent(), body);
    EXPECT_EQ(word->getOpacity(), 0);
    EXPECT_FLOAT_EQ(word->getScale(), 0.2f);
    EXPECT_TRUE(hall->getDoorMarkSprite(door)->isVisible());
    for (int other = 1; other <= 4; ++other) {
        if (other == door) continue;
        EXPECT_FALSE(hall->getDoorMarkSprite(other)->isVisible());
    }
    ASSERT_EQ(word->getChildrenCount(), 1u);
    EXPECT_TRUE(showsPicture(word->getChildren()[0], "ui_tskt_" + std::to_string(door) + ".png"));

    // 2.18 s: still waiting; 2.33 s: fading in and growing; the buttons are still hidden.
    step(10);
    EXPECT_EQ(word->getOpacity(), 0);
    step(9);
    EXPECT_GT(word->getOpacity(), 0);
    EXPECT_LT(word->getOpacity(), 255);
    EXPECT_GT(word->getScale(), 0.2f);
    EXPECT_LT(word->getScale(), 1.0f);
    EXPECT_FALSE(hall->getEnterButton()->isVisible());
    EXPECT_FALSE(hall->getEnterArrow()->isVisible());

    // 2.38 s: the mouth talks (first talk frame after its 0.3 s wait).
    step(3);
    EXPECT_TRUE(showsPicture(hall->getPeopleMouth(), "hall_mouse_" + std::to_string(3 * p - 1) + ".png"));

    // 2.53 s: the bubble is full and pulses; enter, back and the enter arrow are shown.
    step(9);
    EXPECT_EQ(word->getOpacity(), 255);
    EXPECT_LE(word->getScale(), 1.0f);
    EXPECT_GT(word->getScale(), 0.9f);
    EXPECT_TRUE(hall->getEnterButton()->isVisible());
    EXPECT_TRUE(hall->getBackButton()->isVisible());
    EXPECT_TRUE(hall->getEnterArrow()->isVisible());
    EXPECT_TRUE(hall->getEnterButton()->isEnabled());
}

TEST_F(HallSceneTest, EnterSendsThePatientOutAndOpensTheDoorsTipSceneAfterTheCrossFade) {
    KM_HallScene* hall = openHall(3, 9090);
    ASSERT_NE(hall, nullptr);
    const int door = hall->getDoorIndex();
    const int p = hall->getPeopleIndex();
    step(160);
    ASSERT_TRUE(hall->getEnterButton()->isVisible());

    tapNode(hall->getEnterButton());
    EXPECT_FALSE(hall->getEnterButton()->isEnabled());
    EXPECT_FALSE(hall->getBackButton()->isEnabled());
    EXPECT_TRUE(hall->getEnterButton()->isVisible());
    EXPECT_FALSE(hall->getEnterArrow()->isVisible());
    EXPECT_FALSE(hall->getLevelArrow()->isVisible());
    EXPECT_EQ(hall->getWordSprite(), nullptr);
    for (int d = 1; d <= 4; ++d) {
        EXPECT_FALSE(hall->getDoorMarkSprite(d)->isVisible());
        EXPECT_EQ(hall->getDoorSprite(d)->isVisible(), d == door);
    }
    EXPECT_TRUE(showsPicture(hall->getPeopleMouth(), "hall_mouse_" + std::to_string(3 * p - 2) + ".png"));
    EXPECT_EQ(SettingsStore(dir + "/settings.txt").getIntegerForKey("My_Door", 0), door);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});

    // Neither button reacts again.
    tapNode(hall->getBackButton());
    tapNode(hall->getEnterButton());
    EXPECT_EQ(effectsPlayed().size(), 1u);

    // The patient jumps out to the right for 2 s; then the cross-fade to the tip scene.
    step(118);
    EXPECT_EQ(shownLayer<KM_HallScene>(), hall);
    step(4);
    EXPECT_NE(dynamic_cast<TransitionCrossFade*>(Director::instance().getRunningScene()), nullptr);
    KM_SelectLevelTipLayer* tip = shownLayer<KM_SelectLevelTipLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getDoor(), door);
    step(20);
    EXPECT_EQ(dynamic_cast<TransitionCrossFade*>(Director::instance().getRunningScene()), nullptr);
    EXPECT_EQ(layerOf<KM_SelectLevelTipLayer>(Director::instance().getRunningScene()), tip);
}

TEST_F(HallSceneTest, PatientLeavesPastTheRightEdge) {
    KM_HallScene* hall = openHall(2, 31);
    ASSERT_NE(hall, nullptr);
    step(160);
    Sprite* body = hall->getPeopleBody();
    const float width = body->getContentSize().width;
    hall->topbarRightBottonClickCallback(nullptr);
    step(60);
    EXPECT_NEAR(body->getPositionX(), 320 + (640 + width / 2 - 320) / 2, 0.5f);
    step(59);
    EXPECT_NEAR(body->getPositionX(), 640 + width / 2, 6.0f);
}

TEST_F(HallSceneTest, BackCrossFadesToTheTitleScene) {
    KM_HallScene* hall = openHall(1, 55);
    ASSERT_NE(hall, nullptr);
    step(160);
    tapNode(hall->getBackButton());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    step();
    EXPECT_NE(dynamic_cast<TransitionCrossFade*>(Director::instance().getRunningScene()), nullptr);
    EXPECT_NE(shownLayer<KM_StartScene>(), nullptr);
    step(20);
    EXPECT_NE(layerOf<KM_StartScene>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(HallSceneTest, HostCallsHideTheBannerAndSwitchTheStickyAdOnThenOffWhenTheHallGoes) {
    // Start-up has started the bonus countdown before any hall opens, so the bonus button
    // schedules no reminders of its own here.
    SettingsStore::instance().setDoubleForKey("TORVALE_BONUS_PRE_SAVE_TIME", 60.0);
    openHall(2, 66);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"logFlurryEvent(KM_HallScene)", "showAD(false)",
                                                     "showMCAdStickee(true,2)"}));
    bridge->clearRecordedCalls();
    Director::instance().replaceScene(Scene::create());
    step(2);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showMCAdStickee(false,2)"});
}

TEST_F(HallSceneTest, LayersStandInTheirOrderAndTheBonusButtonSitsInTheCorner) {
    KM_HallScene* hall = openHall(4, 88);
    ASSERT_NE(hall, nullptr);
    Scene* scene = Director::instance().getRunningScene();
    const std::vector<Node*>& children = scene->getChildren();
    // Drawing order: by z, later additions on top among equal z.
    std::vector<int> zs;
    for (Node* child : children) zs.push_back(child->getLocalZOrder());
    EXPECT_EQ(zs, (std::vector<int>{0, 0, 8, 9, 9, 10, 10, 11, 11, 12, 12, 20}));
    EXPECT_EQ(children[0], hall);
    EXPECT_EQ(children[1], hall->getBgLayer());
    EXPECT_EQ(children[6], hall->getPeopleLayer());
    EXPECT_EQ(children[7], hall->getTopbarLayer());
    EXPECT_EQ(children[8], hall->getEnterLayer());
    EXPECT_EQ(children[10], hall->getBonusMenuLayer());

    // The background fills the window exactly.
    Rect bg = hall->getBackgroundSprite()->getBoundingBox();
    EXPECT_NEAR(bg.size.width, 640, 0.01f);
    EXPECT_NEAR(bg.size.height, 960, 0.01f);
    EXPECT_NEAR(bg.origin.x, 0, 0.01f);
    EXPECT_NEAR(bg.origin.y, 0, 0.01f);

    // Buttons flush with the screen's edges, the ad bar hidden.
    MenuItem* enter = hall->getEnterButton();
    EXPECT_NEAR(enter->getPositionX() + enter->getContentSize().width / 2, 640, 0.01f);
    MenuItem* back = hall->getBackButton();
    EXPECT_NEAR(back->getPositionX() - back->getContentSize().width / 2, 0, 0.01f);
    EXPECT_FALSE(hall->getAdBarSprite()->isVisible());

    ASSERT_NE(hall->getBonusButton(), nullptr);
    Rect bonus = hall->getBonusButton()->getBoundingBox();
    EXPECT_NEAR(bonus.origin.x, 0, 0.01f);
    EXPECT_NEAR(bonus.origin.y, 0, 0.01f);
}

}  // namespace
