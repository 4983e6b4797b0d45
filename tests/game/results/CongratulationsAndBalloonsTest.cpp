// The congratulations dialog (removed before its delegate hears of it) and the balloons
// (which hold back touches while they fly and always give them back).
#include <string>
#include <vector>

#include "ResultsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/dialogs/UI_CheerfulBalloon.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/ui/TQPopLayer.h"

namespace {

using resultstest::ResultsTest;

// Checks the two overlays that end an operation by giving each a delegate that notes the state at
// the moment it is called. The order is the point: the dialog must have left its parent before its
// delegate hears, while the balloons report with their blocking layer still up and drop it
// afterwards. Tests hold an overlay in a RefPtr where they go on using it after it may have left
// the scene. Balloon timing is measured in frames that the fixture counts itself.
class CongratulationsOwner : public UI_CongratulationsDelegate {
public:
    void okCongratulationsAlert() override { record("ok"); }
    void closeCongratulationsAlert() override { record("close"); }
    void record(const std::string& what) {
        // Without a watched dialog the text is "after removal" whatever the dialog's state, so a
        // test that checks the order has to set it first.
        events.push_back(what + (watched && watched->getParent() ? " while shown" : " after removal"));
        // What the scenes do next: open something new on the running scene.
        UI_DialogFrame::openOnRunningScene(UI_Congratulations::create(true), 150);
    }
    // Not owned. The test's RefPtr keeps the dialog alive, so its parent can still be asked for
    // after removal.
    UI_Congratulations* watched = nullptr;
    std::vector<std::string> events;
};

using CongratulationsTest = ResultsTest;

TEST_F(CongratulationsTest, BothButtonsRemoveTheDialogBeforeTellingTheScene) {
    struct Case {
        bool skipForm;
        bool pressClose;
        std::string expected;
    };
    // The pair false and true is left out because the close button is hidden in that form, which
    // the next test covers.
    const Case cases[] = {{false, false, "ok after removal"}, {true, false, "ok after removal"},
                          {true, true, "close after removal"}};
    for (const Case& c : cases) {
        engine::RefPtr<UI_Congratulations> dialog(UI_Congratulations::create(c.skipForm));
        CongratulationsOwner owner;
        owner.watched = dialog.get();
        dialog->setCongratulationsDelegate(&owner);
        scene->addChild(dialog.get(), 150);
        stepSeconds(0.3f);
        tapNode(c.pressClose ? dialog->getCloseItem() : dialog->getConfirmItem());
        EXPECT_EQ(owner.events, std::vector<std::string>{c.expected});
        EXPECT_EQ(effectCount("sub_button.mp3"), 1);
        // A second press on the gone dialog does nothing.
        dialog->clickOK(nullptr);
        EXPECT_EQ(owner.events.size(), 1u);
        // Starts the next case afresh: whatever the callback opened on this scene goes, and the
        // emptied sound log lets the count of 1 hold again.
        scene->removeAllChildren();
        audio->clearCalls();
    }
}

TEST_F(CongratulationsTest, TheDoneFormOffersOnlyTheDoneButton) {
    CongratulationsOwner owner;
    UI_Congratulations* dialog = UI_Congratulations::create(false);
    dialog->setCongratulationsDelegate(&owner);
    scene->addChild(dialog, 150);
    stepSeconds(0.3f);
    EXPECT_FALSE(dialog->getCloseItem()->isVisible());
    EXPECT_NE(dialog->getConfirmItem()->getPictureFile().find("ui_done_1.png"), std::string::npos);
    EXPECT_NE(dialog->getMessageSprite()->getPictureFile().find("ui_jbuz_2.png"), std::string::npos);
    // Taps the place of the hidden button: no callback may come and the dialog must keep its
    // parent.
    tapNode(dialog->getCloseItem());
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(dialog->getParent(), scene);
}

TEST_F(CongratulationsTest, WithoutADelegateBothButtonsOnlyClose) {
    engine::RefPtr<UI_Congratulations> dialog(UI_Congratulations::create(true));
    scene->addChild(dialog.get(), 150);
    step();
    dialog->clickClose(nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    engine::RefPtr<UI_Congratulations> second(UI_Congratulations::create(true));
    scene->addChild(second.get(), 150);
    // Called without a frame in between, so closing must work straight after the dialog is added.
    second->clickOK(nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
}

// Notes how often the end is reported, whether the blocking layer was still there and at which
// frame. Both pointers are optional: without balloons the blocker counts as absent, and without a
// frame counter the time stays -1.
class BalloonOwner : public UI_CheerfulBalloonDelegate {
public:
    void CheerfulBalloonActionEnd() override {
        ++calls;
        blockerPresentWhenTold = balloons && balloons->getPopLayer() != nullptr;
        // The counter goes up after each step, so a call during the 102nd step reads 101. The
        // test's tolerance of 3 covers this.
        timeWhenTold = frames ? *frames : -1;
    }
    UI_CheerfulBalloon* balloons = nullptr;
    const int* frames = nullptr;
    int calls = 0;
    bool blockerPresentWhenTold = false;
    int timeWhenTold = -1;
};

// A layer below the balloons that counts the touches reaching it.
class TouchCounter : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TouchCounter)
    bool init() override {
        if (!engine::Layer::init()) return false;
        setTouchEnabled(true);
        setTouchMode(engine::Layer::TouchMode::OneByOne);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        // Claims the touch. In one-by-one mode each touch begins once, so a tap that gets through
        // adds exactly 1.
        return true;
    }
    int touches = 0;
};

class BalloonsTest : public ResultsTest {
protected:
    // Steps frame by frame until the balloons have finished or `limit` frames have passed.
    void flyOut(UI_CheerfulBalloon* balloons, int limit = 200) {
        // The limit is compared with the running total, so frames counted earlier use it up: after
        // one hand-counted frame at most 199 are left. It also ends the loop if the balloons never
        // finish, and the caller's checks then fail.
        for (; frames < limit && balloons->getFinishedCount() < UI_CheerfulBalloon::kBalloonCount; ++frames) step();
    }
    // Plain step() calls do not advance this, so a test that steps by itself must add its frames
    // by hand.
    int frames = 0;
};

TEST_F(BalloonsTest, TellTheSceneOnceAfterTheLastBalloonThenLetTouchesThrough) {
    TouchCounter* below = TouchCounter::create();
    scene->addChild(below, 0);
    BalloonOwner owner;
    owner.frames = &frames;
    engine::RefPtr<UI_CheerfulBalloon> balloons(UI_CheerfulBalloon::create());
    owner.balloons = balloons.get();
    balloons->setCheerfulBalloonDelegate(&owner);
    scene->addChild(balloons.get(), 160);
    EXPECT_EQ(effectCount("cheer.mp3"), 1);

    step();
    ++frames;
    // The middle of the 640 by 960 screen, where the counting layer would receive the tap if
    // nothing above it took it.
    tap(320, 480);
    EXPECT_EQ(below->touches, 0) << "touches are held back while the balloons fly";

    flyOut(balloons.get());
    EXPECT_EQ(owner.calls, 1);
    // Read together with the null check below, this fixes the order: the delegate is told first,
    // then the blocker goes.
    EXPECT_TRUE(owner.blockerPresentWhenTold);
    // Balloon 4 leaves 1.7 s after the start (about 102 frames).
    EXPECT_NEAR(owner.timeWhenTold, 102, 3);
    EXPECT_EQ(balloons->getPopLayer(), nullptr);
    EXPECT_EQ(balloons->getParent(), scene) << "the emptied balloon layer stays";

    tap(320, 480);
    EXPECT_EQ(below->touches, 1);
    // One more second shows that the end is not reported again.
    step(60);
    EXPECT_EQ(owner.calls, 1);
}

TEST_F(BalloonsTest, WithoutADelegateTheBlockerIsRemovedAllTheSame) {
    TouchCounter* below = TouchCounter::create();
    scene->addChild(below, 0);
    engine::RefPtr<UI_CheerfulBalloon> balloons(UI_CheerfulBalloon::create());
    scene->addChild(balloons.get(), 160);
    flyOut(balloons.get());
    // Also proves that the loop stopped because all four had left and not because it hit its
    // limit.
    EXPECT_EQ(balloons->getFinishedCount(), 4);
    EXPECT_EQ(balloons->getPopLayer(), nullptr);
    tap(320, 480);
    EXPECT_EQ(below->touches, 1);
}

TEST_F(BalloonsTest, RiseFromBelowTheScreenToJustAboveIt) {
    engine::RefPtr<UI_CheerfulBalloon> balloons(UI_CheerfulBalloon::create());
    scene->addChild(balloons.get(), 160);
    // A copy of the child list, so the indexes stay put when balloons leave the layer. The
    // pointers do not own, which is why the third balloon gets its own RefPtr before time passes.
    const std::vector<engine::Node*> flying = balloons->getPopLayer()->getChildren();
    ASSERT_EQ(flying.size(), 4u);
    const float xs[] = {0.14f, 0.35f, 0.60f, 0.86f};
    for (size_t i = 0; i < 4; ++i) {
        // The places are fractions of the width: 0.35 * 640 = 224 for the second balloon.
        EXPECT_FLOAT_EQ(flying[i]->getPositionX(), xs[i] * 640) << i;
        EXPECT_FLOAT_EQ(flying[i]->getPositionY(), -100) << i;
    }
    // Balloon 3 (delay 0.4 s, rise 0.9 s) is the first to leave, at 1.3 s.
    engine::RefPtr<engine::Node> third(flying[2]);
    // At 1.25 s the third balloon has done 0.85 of its 0.9 s rise: past the top edge at 960, but
    // not yet a full balloon height above it. The next 0.1 s brings it to 1.35 s, past its end at
    // 1.3 s.
    stepSeconds(1.25f);
    EXPECT_EQ(balloons->getFinishedCount(), 0);
    EXPECT_GT(third->getPositionY(), 960);
    EXPECT_LT(third->getPositionY(), 960 + third->getContentSize().height);
    stepSeconds(0.1f);
    EXPECT_EQ(balloons->getFinishedCount(), 1);
    EXPECT_FLOAT_EQ(third->getPositionY(), 960 + third->getContentSize().height);
    EXPECT_EQ(third->getParent(), nullptr);
}

}  // namespace
