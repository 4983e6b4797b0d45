// The door tip scene: start opens the door's first scene after 0.6 s, back returns to the
// hall (also while a start is pending), doors outside 1..4 open nothing, and its layout and
// host calls.
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/TransitionCrossFade.h"
#include "game/hall/KM_HallScene.h"
#include "game/hall/KM_SelectLevelTipLayer.h"
#include "game/operations/eye_face/KM_EyeOperationReadyScene.h"
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"
#include "game/operations/mouth/KM_MouthOperationReadyScene.h"
#include "game/operations/nose/KM_NoseOperationReadyScene.h"
#include "game/ui/TQBgLayer.h"
#include "tests/game/hall/HallTestSupport.h"

using namespace engine;
using namespace halltest;

namespace {

class TipSceneTest : public HallTest {
protected:
    // The door number is passed on unchecked, so tests can also open the tip with a number that
    // has no door. One frame has run by the time the layer is returned.
    KM_SelectLevelTipLayer* openTip(int door) {
        runFirst(KM_SelectLevelTipLayer::scene(door));
        return shownLayer<KM_SelectLevelTipLayer>();
    }
};

// One row for each valid door; opened tells whether a given scene is the one that door must lead
// to.
struct DoorCase {
    int door;
    const char* name;
    std::function<bool(Scene*)> opened;
};

// Looks at direct children only, and a class derived from T also counts. It returns a bool so that
// each instance can be stored in DoorCase::opened.
template <class T>
bool holds(Scene* scene) {
    for (Node* child : scene->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

const DoorCase kDoors[] = {
    {1, "nose preparation", holds<KM_NoseOperationReadyScene>},
    {2, "eye preparation", holds<KM_EyeOperationReadyScene>},
    {3, "mouth preparation", holds<KM_MouthOperationReadyScene>},
    {4, "face operation", holds<KM_FacialSurgeryScene>},
};

TEST_F(TipSceneTest, StartOpensTheDoorsFirstSceneSixTenthsOfASecondLater) {
    for (const DoorCase& c : kDoors) {
        SCOPED_TRACE(c.name);
        // Each door needs its own first scene, and the sound record is shared by all passes, so
        // both are reset before the next tip opens.
        resetDirector();
        audio->clearCalls();
        KM_SelectLevelTipLayer* tip = openTip(c.door);
        ASSERT_NE(tip, nullptr);
        tapNode(tip->getStartButton());
        // The press disables the button at once, long before the scene changes.
        EXPECT_FALSE(tip->getStartButton()->isEnabled());
        EXPECT_TRUE(effectsPlayed().empty());  // start makes no sound
        // 0.6 s is 36 frames: after 35 the tip must still be shown, and after three more, 38 in
        // all, it must be gone.
        step(35);
        EXPECT_EQ(shownLayer<KM_SelectLevelTipLayer>(), tip);
        step(3);
        EXPECT_EQ(shownLayer<KM_SelectLevelTipLayer>(), nullptr);
        // The running scene is asked directly, so a transition still in progress would not pass.
        EXPECT_TRUE(c.opened(Director::instance().getRunningScene()));
        EXPECT_EQ(Director::instance().getSceneStackSize(), 1u);
    }
}

TEST_F(TipSceneTest, ASecondStartPressChangesNothing) {
    KM_SelectLevelTipLayer* tip = openTip(2);
    tapNode(tip->getStartButton());
    step(20);
    tapNode(tip->getStartButton());
    // The tap above meets a disabled button, whereas this direct call gets past the button and
    // tests clickStart's own handling of a repeat.
    tip->clickStart(nullptr);
    // This makes 38 frames since the first press. Had a later press restarted the delay, the scene
    // would open only after 20 + 36 = 56 frames, so the check also proves that the first press
    // sets the time.
    step(18);
    EXPECT_TRUE(holds<KM_EyeOperationReadyScene>(Director::instance().getRunningScene()));
}

// Back while the start is pending: only the hall opens, and the pending start never fires
// on the scene that back replaced.
TEST_F(TipSceneTest, BackWithinTheStartDelayOpensOnlyTheHall) {
    // 0 puts back in the same frame as start, and 35 is the last whole frame before the start is
    // due at 36.
    for (int framesBeforeBack : {0, 1, 20, 35}) {
        SCOPED_TRACE("back after " + std::to_string(framesBeforeBack) + " frames");
        resetDirector();
        KM_SelectLevelTipLayer* tip = openTip(1);
        tapNode(tip->getStartButton());
        step(framesBeforeBack);
        tapNode(tip->getBackButton());
        step();
        KM_HallScene* hall = shownLayer<KM_HallScene>();
        ASSERT_NE(hall, nullptr);
        // 1.5 s is well past the 0.6 s delay, so a start that was still pending would have fired
        // by now.
        step(90);
        // The same pointer as before shows that the hall was not replaced by a second one in the
        // meantime.
        EXPECT_EQ(shownLayer<KM_HallScene>(), hall);
        EXPECT_FALSE(holds<KM_NoseOperationReadyScene>(Director::instance().getRunningScene()));
    }
}

TEST_F(TipSceneTest, BackAndAPendingStartInTheSameFrameOpenOnlyTheHall) {
    KM_SelectLevelTipLayer* tip = openTip(3);
    tip->clickStart(nullptr);
    tip->goBack(nullptr);
    // Called by hand to stand for the delayed start coming due just after back, before any frame
    // has run. The hall must still win.
    tip->goStart(0);
    step(60);
    EXPECT_NE(shownLayer<KM_HallScene>(), nullptr);
}

TEST_F(TipSceneTest, BackOpensTheHallWithoutATransitionAndPlaysTheButtonSound) {
    KM_SelectLevelTipLayer* tip = openTip(4);
    tapNode(tip->getBackButton());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    step();
    EXPECT_NE(layerOf<KM_HallScene>(Director::instance().getRunningScene()), nullptr);
}

TEST_F(TipSceneTest, DoorOutsideTheRangeShowsNoDoorAndStartOpensNothing) {
    // The values just below and just above the range, a negative one and one far outside.
    for (int door : {0, 5, -1, 100}) {
        SCOPED_TRACE("door " + std::to_string(door));
        resetDirector();
        // The capture has to exist before the tip is opened, because the message is logged while
        // the tip is being built.
        LogCapture log;
        KM_SelectLevelTipLayer* tip = openTip(door);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(log.contains("outside 1..4"));
        EXPECT_EQ(tip->getTipSprite(), nullptr);
        EXPECT_EQ(tip->getTitleSprite(), nullptr);
        // Null is how firstSceneOfDoor reports that there is nothing to open.
        EXPECT_EQ(KM_SelectLevelTipLayer::firstSceneOfDoor(door), nullptr);

        tapNode(tip->getStartButton());
        // One second, past the 0.6 s after which a valid door would have opened.
        step(60);
        EXPECT_EQ(shownLayer<KM_SelectLevelTipLayer>(), tip);
        // The player can still leave.
        EXPECT_TRUE(tip->getBackButton()->isEnabled());
        tapNode(tip->getBackButton());
        step();
        EXPECT_NE(shownLayer<KM_HallScene>(), nullptr);
    }
}

TEST_F(TipSceneTest, HidesTheBannerAndPreparesTheInterstitialATenthOfASecondLater) {
    openTip(1);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showAD(false)"});
    // Counting the frame inside openTip, the call is still absent after six frames and present
    // after eight.
    step(5);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"showAD(false)"});
    step(2);
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showAD(false)", "loadChartBoost()"}));
    // Another second without a new call shows that the preparation happens once and does not
    // repeat.
    step(60);
    EXPECT_EQ(hostCalls().size(), 2u);
}

// The preparation's pictures load ahead only once the cross-fade into the tip has ended:
// during it the scene left still holds its pictures, and both sets beside the new one
// would raise the peak. (No renderer here, so what is queued stays pending.)
TEST_F(TipSceneTest, LoadsAheadForTheDoorsFirstSceneOnlyAfterTheCrossFadeIntoIt) {
    // The cross-fade needs a scene to leave, and an empty one brings no pictures of its own.
    runFirst(Scene::create());
    TextureCache& cache = TextureCache::instance();
    // The count is compared with this starting value, so pictures already queued before the fade
    // do not matter.
    const size_t before = cache.getPreloadPendingCount();
    Director::instance().replaceScene(TransitionCrossFade::create(0.3f, KM_SelectLevelTipLayer::scene(1)));
    // While the fade lasts, the transition is itself the running scene; afterwards the tip's scene
    // takes its place.
    auto fading = [] { return dynamic_cast<TransitionCrossFade*>(Director::instance().getRunningScene()) != nullptr; };
    step();
    ASSERT_TRUE(fading());
    for (int frame = 0; fading(); ++frame) {
        // A fade of 0.3 s is about 18 frames. The limit makes a fade that never ends fail the test
        // instead of looping forever.
        ASSERT_LT(frame, 60);
        EXPECT_LE(cache.getPreloadPendingCount(), before) << "frame " << frame;
        step();
    }
    ASSERT_NE(shownLayer<KM_SelectLevelTipLayer>(), nullptr);
    EXPECT_GT(cache.getPreloadPendingCount(), before);
}

class TipSceneTallTest : public TipSceneTest {
protected:
    void SetUp() override { setUpWorld(640, 1137.78f); }
};

TEST_F(TipSceneTallTest, LayoutFollowsTheWindow) {
    KM_SelectLevelTipLayer* tip = openTip(2);
    ASSERT_NE(tip, nullptr);
    const float W = 640, H = 1137.78f;
    EXPECT_NEAR(tip->getTipSprite()->getPositionX(), 320, 0.01f);
    // 0.42 * 1137.78 = 477.87, so the height is a share of the window and not a fixed offset.
    EXPECT_NEAR(tip->getTipSprite()->getPositionY(), 477.87f, 0.01f);
    EXPECT_TRUE(tip->getTipSprite()->getPictureFile().find("ui_tsjm_4.png") != std::string::npos);
    EXPECT_TRUE(tip->getTitleSprite()->getPictureFile().find("ui_tsjm_3.png") != std::string::npos);

    // The top bar spans the width and hangs from the top edge.
    Rect bar = tip->getTopBarSprite()->getBoundingBox();
    EXPECT_NEAR(bar.size.width, W, 0.01f);
    EXPECT_NEAR(bar.origin.y + bar.size.height, H, 0.01f);

    // Start in the top-right corner, back in the top-left, the title on their row.
    Rect start = tip->getStartButton()->getBoundingBox();
    EXPECT_NEAR(start.origin.x + start.size.width, W, 0.01f);
    EXPECT_NEAR(start.origin.y + start.size.height, H, 0.01f);
    Rect back = tip->getBackButton()->getBoundingBox();
    EXPECT_NEAR(back.origin.x, 0, 0.01f);
    EXPECT_NEAR(back.origin.y + back.size.height, H, 0.01f);
    // The start button touches the top edge, so half its height below that edge is its middle, and
    // the title shares that line.
    EXPECT_NEAR(tip->getTitleSprite()->getPositionY(), H - start.size.height / 2, 0.01f);
    EXPECT_NEAR(tip->getTitleSprite()->getPositionX(), 320, 0.01f);

    // The layers stand in the scene in their z order.
    Scene* scene = Director::instance().getRunningScene();
    std::vector<int> zs;
    for (Node* child : scene->getChildren()) zs.push_back(child->getLocalZOrder());
    // Back and start share z 2, so this list cannot tell them apart; the pointer checks below fix
    // back before start.
    EXPECT_EQ(zs, (std::vector<int>{0, 1, 2, 2, 5}));
    EXPECT_EQ(scene->getChildren()[2], tip->getBackLayer());
    EXPECT_EQ(scene->getChildren()[3], tip->getStartLayer());
    EXPECT_EQ(scene->getChildren()[4], tip->getDialogLayer());
}

}  // namespace
