// The watch-a-video bar: requests merged into one build or removal on the next frame, the
// slide in and out, requests lost while it moves, its buttons and its place above scenes.
#include <cfloat>
#include <string>
#include <vector>

#include "PromoTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/PubShareServiceNatives.h"

namespace {

using promotest::PromoTest;

// Drives the one shared bar frame by frame and reads the outcome from its sprite, the overlay's
// child count, the event log and the recorded host calls. A request changes nothing when it is
// made, so a test must step a frame before it looks, and then let the slide run out before the bar
// is at rest. The bar comes from getInstance() and not from the fixture, so cases that share a
// test have to leave it hidden.
class WatchVideoBarTest : public PromoTest {
protected:
    TQAutoWarnVideo* bar() const { return TQAutoWarnVideo::getInstance(); }
    int shownEvents() const {
        int n = 0;
        // The comparison adds 1 or 0. The count covers the whole log, so a repeated request is
        // proved harmless by the total staying at 1.
        for (const std::string& e : events()) n += e == "DisplayAutoVideoButton";
        return n;
    }
};

TEST_F(WatchVideoBarTest, MergedRequestsBuildOneBarThatSlidesInAndOut) {
    bar()->showWarnVideo();
    bar()->showWarnVideo();
    EXPECT_FALSE(bar()->isWarnShown()) << "built on the next frame";
    step();
    ASSERT_TRUE(bar()->isWarnShown());
    EXPECT_EQ(overlay->getChildrenCount(), 1u);
    EXPECT_EQ(shownEvents(), 1);

    engine::Sprite* sprite = bar()->getWarnBar();
    // The width is both the distance of the slide and the scale of the tolerance used for its
    // start.
    const float w = sprite->getContentSize().width;
    EXPECT_NEAR(sprite->getPositionX(), 640 + w, w / 20) << "starts beyond the right edge";
    stepSeconds(0.45f);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 640.0f) << "ends flush with the right edge";
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 480.0f);
    EXPECT_EQ(sprite->getGlobalZOrder(), FLT_MAX);
    EXPECT_EQ(bar()->getPlayItem()->getGlobalZOrder(), FLT_MAX);

    bar()->showWarnVideo();
    step();
    EXPECT_EQ(overlay->getChildrenCount(), 1u) << "a shown bar is not built again";
    EXPECT_EQ(shownEvents(), 1);

    bar()->removeWarn();
    bar()->removeWarn();
    step();
    // 0.2 s falls within the slide and the next 0.25 s brings the total to 0.45 s, the time also
    // allowed for sliding in. The sprite is a raw pointer, so it is read only while the bar is
    // still shown.
    stepSeconds(0.2f);
    EXPECT_TRUE(bar()->isWarnShown()) << "still sliding out";
    EXPECT_GT(sprite->getPositionX(), 640.0f);
    stepSeconds(0.25f);
    EXPECT_FALSE(bar()->isWarnShown());
    EXPECT_EQ(bar()->getWarnNode(), nullptr);
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
}

TEST_F(WatchVideoBarTest, RequestsThatMeetTheBarMovingAreLost) {
    struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order the table reads
        const char* name;
        bool shownBefore;
        std::vector<const char*> sameFrame;  // requests before one frame is stepped
        bool shownAfter;
    };
    const Case cases[] = {
        {"remove while hidden does nothing", false, {"remove"}, false},
        {"remove before the build is lost", false, {"show", "remove"}, true},
        {"show during the slide-out is lost", true, {"remove", "step", "show"}, false},
        {"a second remove during the slide-out removes once", true, {"remove", "step", "remove"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shownBefore) {
            bar()->showWarnVideo();
            step();
            stepSeconds(0.5f);
            ASSERT_TRUE(bar()->isWarnShown());
        }
        for (const char* request : c.sameFrame) {
            const std::string r = request;
            if (r == "show") bar()->showWarnVideo();
            if (r == "remove") bar()->removeWarn();
            // Two frames let the removal begin, so the request after it meets a bar that is
            // already sliding out.
            if (r == "step") step(2);
        }
        step();
        // One second outlasts either slide, so the checks see a settled bar and not one on its
        // way.
        stepSeconds(1.0f);
        EXPECT_EQ(bar()->isWarnShown(), c.shownAfter);
        EXPECT_EQ(overlay->getChildrenCount(), c.shownAfter ? 1u : 0u);
        // Returns the shared bar to hidden for the next case. Where it is hidden already this does
        // nothing, as the first case shows.
        bar()->removeWarn();
        step();
        stepSeconds(0.5f);
        ASSERT_FALSE(bar()->isWarnShown());
    }
}

TEST_F(WatchVideoBarTest, PlayKeepsTheBarWhichStaysOnTopAcrossScenes) {
    PubShareServiceNatives::showWarnVideo();  // the host's request, carried out on the main loop
    // Leaves room for the hand-over to the main loop and for the build on the frame after it.
    step(2);
    ASSERT_TRUE(bar()->isWarnShown());
    stepSeconds(0.5f);

    tapNode(bar()->getPlayItem());
    EXPECT_EQ(hostCalls("loadRewardedVideo"), 1u);
    EXPECT_EQ(events().back(), "ClickAutoVideoButton");
    tapNode(bar()->getPlayItem());
    EXPECT_EQ(hostCalls("loadRewardedVideo"), 1u) << "one video until the host answers";
    step();
    EXPECT_TRUE(bar()->isWarnShown());

    EXPECT_FALSE(bar()->getCloseMenu()->isVisible());
    // The last event is still the play click from above, so a reaction of the close button would
    // show up as a different last entry.
    tapNode(bar()->getCloseMenu()->getChildren().front());
    step();
    EXPECT_EQ(events().back(), "ClickAutoVideoButton") << "the close button cannot be touched";

    PubShareServiceNatives::didCompleteVideo();  // the host's answer: the next press asks again
    step(2);
    const engine::Vec2 place = bar()->getWarnBar()->getPosition();
    engine::Director::instance().replaceScene(engine::Scene::create());
    step(2);
    ASSERT_TRUE(bar()->isWarnShown());
    EXPECT_EQ(bar()->getWarnBar()->getPosition(), place);
    tapNode(bar()->getPlayItem());
    EXPECT_EQ(hostCalls("loadRewardedVideo"), 2u) << "touchable over the new scene";
}

}  // namespace
