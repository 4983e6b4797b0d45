// The patient greeting's entry, its one-touch exit and report, and the door-and-patient
// chooser handing its choice over to the next hall.
#include <string>
#include <vector>

#include "TipsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSharedService.h"
#include "game/dialogs/UI_WelcomePeopleTalk.h"
#include "game/hall/KM_HallScene.h"
#include "game/hall/SelectLevelAndPeopleLayer.h"

namespace {

using tipstest::TipsTest;

// Checks two screens that pass a result on: the patient greeting, which tells a delegate when it
// ends, and the chooser, which leaves a door and a patient in the shared game service for the next
// hall. The greeting tests advance time in steps to look at its entry, then touch it and count
// reports and removals. The chooser tests tap entries and the done or close item, then read the
// choice back from the hall that appears or from the service. Frames must run between a touch and
// its check wherever the removal or scene change waits for the next update.
class RecordingGreetingOwner : public UI_WelcomePeopleTalkDelegate {
public:
    void onWelcomePeopleTalkEnded() override {
        ++reports;
        // Notes whether the greeting still had a parent at the moment of the report, which reveals
        // the order of report and removal.
        stillShown = greeting && greeting->getParent();
    }
    UI_WelcomePeopleTalk* greeting = nullptr;
    int reports = 0;
    bool stillShown = false;
};

class GreetingTest : public TipsTest {
protected:
    // Adds the greeting without running a frame, so a test can still read its starting positions.
    // The defaults select the first text picture.
    UI_WelcomePeopleTalk* open(int patient = 2, bool b = true, bool c = false) {
        greeting = UI_WelcomePeopleTalk::create(patient, b, c);
        EXPECT_NE(greeting, nullptr);
        // The owner holds a plain pointer; the fixture's reference keeps the greeting alive after
        // its removal.
        owner.greeting = greeting.get();
        greeting->setWelcomePlepleTalkDelegate(&owner);
        scene->addChild(greeting.get(), 50);
        return greeting.get();
    }
    // Lets go of the greeting before the base teardown runs.
    void TearDown() override {
        greeting = nullptr;
        TipsTest::TearDown();
    }
    engine::RefPtr<UI_WelcomePeopleTalk> greeting;
    RecordingGreetingOwner owner;
};

// Follows the entry in two stages of 0.3 seconds: the portrait slides from x -320 to its home,
// then the bubble grows from scale 0 to 1. Only after that is touch enabled.
TEST_F(GreetingTest, PortraitSlidesInThenBubbleGrowsThenTouchesTurnOn) {
    open(2);
    engine::Sprite* portrait = greeting->getPortrait();
    EXPECT_TRUE(gametest::showsPicture(portrait, "ui_smtr_2.png"));
    const float pw = portrait->getContentSize().width;
    EXPECT_EQ(portrait->getPosition(), engine::Vec2(-320, 0));
    EXPECT_FLOAT_EQ(greeting->getBubble()->getScale(), 0);
    // The bubble's corner sits on (234, 408) of the portrait at its home.
    const engine::Size ps = portrait->getContentSize();
    // Computed from the portrait's home, not from where it starts. Half the width is taken off
    // 0.45 of it to reach the left edge, then the offset is added: a portrait 400 wide would give
    // 180 - 200 + 234 = 214.
    EXPECT_EQ(greeting->getBubble()->getPosition(), engine::Vec2(0.45f * pw - 0.5f * ps.width + 234, -0.2f * ps.height + 408));

    stepSeconds(0.3f);
    EXPECT_EQ(portrait->getPosition(), engine::Vec2(0.45f * pw, 0));
    // The portrait has arrived but the bubble has yet to grow, so touch must still be off.
    EXPECT_FALSE(greeting->isTouchEnabled());
    stepSeconds(0.3f);
    step();
    EXPECT_FLOAT_EQ(greeting->getBubble()->getScale(), 1);
    EXPECT_TRUE(greeting->isTouchEnabled());
    EXPECT_EQ(greeting->getBlackLayer()->getOpacity(), 150);
    EXPECT_EQ(owner.reports, 0);

    // Both touch handlings are on now; the greeting still goes once and reports once.
    tap(600, 900);
    step();
    EXPECT_EQ(owner.reports, 1);
    EXPECT_TRUE(owner.stillShown) << "the delegate is told before the removal";
    EXPECT_EQ(greeting->getParent(), nullptr);
    EXPECT_EQ(greeting->getNumberOfRunningActions(), 0u);
    // Waits a while longer to catch a late second report from the other touch handling.
    stepSeconds(0.5f);
    EXPECT_EQ(owner.reports, 1);
}

// A tap 0.1 seconds in, well before the entry is over, must also end the greeting, though only at
// the next update.
TEST_F(GreetingTest, ATouchDuringTheSlideClosesItToo) {
    open();
    stepSeconds(0.1f);
    tap(10, 10);
    EXPECT_EQ(greeting->getParent(), scene) << "the removal runs at the next update";
    step();
    EXPECT_EQ(greeting->getParent(), nullptr);
    EXPECT_EQ(owner.reports, 1);
    // Runs past the whole length of the entry, so that a leftover stage of it would have time to
    // report again.
    stepSeconds(1);
    EXPECT_EQ(owner.reports, 1);
}

TEST_F(GreetingTest, WithoutADelegateItSimplyGoes) {
    // Built directly instead of through open(), which would attach the owner.
    greeting = UI_WelcomePeopleTalk::create(1, true, true);
    scene->addChild(greeting.get());
    step();
    tap(100, 100);
    step();
    EXPECT_EQ(greeting->getParent(), nullptr);
}

// When `c` is set it decides the picture alone; otherwise `b` chooses between the other two. The
// first picture sits slightly further right: in a bubble 200 wide its x is 106, against 104 for
// the others. The greeting is never added to a scene, so this layout has to be complete after
// create().
TEST_F(GreetingTest, TextPictureByTheTwoFlags) {
    struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order the table reads
        bool b, c;
        const char* text;
        float f;
    };
    const Case cases[] = {{true, true, "MiniGameTip/ui_dhnr3.png", 0.52f},
                          {false, true, "MiniGameTip/ui_dhnr3.png", 0.52f},
                          {false, false, "MiniGameTip/ui_dhnr2.png", 0.52f},
                          {true, false, "MiniGameTip/ui_dhnr1.png", 0.53f}};
    for (const Case& k : cases) {
        engine::RefPtr<UI_WelcomePeopleTalk> g(UI_WelcomePeopleTalk::create(1, k.b, k.c));
        const engine::Sprite* text = g->getTextSprite();
        EXPECT_TRUE(gametest::showsPicture(text, k.text)) << k.b << k.c;
        EXPECT_FLOAT_EQ(text->getPositionX(), k.f * g->getBubble()->getContentSize().width) << k.b << k.c;
    }
}

class ChooserTest : public TipsTest {
protected:
    // Makes the chooser the running scene and looks its layer up after one frame. Callers must
    // check the result for null.
    SelectLevelAndPeopleLayer* openChooser() {
        engine::Director::instance().replaceScene(SelectLevelAndPeopleLayer::scene());
        step();
        return gametest::firstChildOf<SelectLevelAndPeopleLayer>(gametest::shownScene());
    }
    // Finds a menu entry by its tag, which is the door or patient number it stands for; a null
    // menu gives null.
    static engine::Node* item(engine::Menu* menu, int tag) { return menu ? menu->getChildByTag(tag) : nullptr; }
    static KM_HallScene* hall() { return gametest::firstChildOf<KM_HallScene>(gametest::shownScene()); }
};

// The current door and patient are set before the chooser opens, as its labels and its result
// start from them.
TEST_F(ChooserTest, DoneWithoutASelectionHandsOverTheCurrentDoorAndPatient) {
    GameSharedService::getGameInstance()->setCurrentDoorIndex(2);
    GameSharedService::getGameInstance()->setPeopleIndex(3);
    SelectLevelAndPeopleLayer* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getDoorLabel()->getString(), "level index: 2");
    EXPECT_EQ(chooser->getPeopleLabel()->getString(), "people index: 3");
    stepSeconds(0.2f);
    tapNode(chooser->getDoneItem());
    // The hall is looked for only after this frame, once the scene change has had its chance to
    // run.
    step();
    ASSERT_NE(hall(), nullptr);
    EXPECT_EQ(hall()->getDoorIndex(), 2);
    EXPECT_EQ(hall()->getPeopleIndex(), 3);
    // Shown once: the hand-over is used up.
    EXPECT_EQ(GameSharedService::getGameInstance()->getNewDoorIndex(), 0);
    EXPECT_EQ(GameSharedService::getGameInstance()->getNewPeopleIndex(), 0);
}

TEST_F(ChooserTest, TappedEntriesChooseAnyDoorWhateverThePlayerLevel) {
    GameSharedService::getGameInstance()->setCurrentDoorIndex(1);
    SelectLevelAndPeopleLayer* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    stepSeconds(0.2f);
    tapNode(item(chooser->getDoorMenu(), 4));
    // Tapping the chosen entry again must keep it chosen, not toggle it off.
    tapNode(item(chooser->getDoorMenu(), 4), 2);
    tapNode(item(chooser->getPeopleMenu(), 1), 3);
    EXPECT_EQ(chooser->getDoorLabel()->getString(), "level index: 4");
    EXPECT_EQ(chooser->getPeopleLabel()->getString(), "people index: 1");
    EXPECT_EQ(chooser->getDoorIndex(), 4);
    EXPECT_EQ(sounds(), 0);
    tapNode(chooser->getDoneItem(), 4);
    // Done is called once more before the next frame; the hall must still receive door 4 and
    // patient 1.
    chooser->menuDoneCallback(nullptr);
    step();
    ASSERT_NE(hall(), nullptr);
    EXPECT_EQ(hall()->getDoorIndex(), 4);
    EXPECT_EQ(hall()->getPeopleIndex(), 1);
}

TEST_F(ChooserTest, CloseStoresNothing) {
    // Placed as a layer on the test's own scene, so that closing it shows as a missing parent.
    engine::RefPtr<SelectLevelAndPeopleLayer> chooser(SelectLevelAndPeopleLayer::create());
    scene->addChild(chooser.get(), 200);
    step(12);
    tapNode(item(chooser->getDoorMenu(), 3));
    tapNode(chooser->getCloseItem(), 2);
    EXPECT_EQ(chooser->getParent(), nullptr);
    // Door 3 was tapped before closing, so a 0 here shows that a selection reaches the service
    // only through done.
    EXPECT_EQ(GameSharedService::getGameInstance()->getNewDoorIndex(), 0);
    EXPECT_EQ(GameSharedService::getGameInstance()->getNewPeopleIndex(), 0);
}

}  // namespace
