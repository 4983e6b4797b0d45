// The scroll view driven the way its owners drive it: touches handed to its handlers, frames
// stepped through the director, and a headless frame for clipping.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Recorder : ScrollViewDelegate {
    int scrolls = 0;
    int zooms = 0;
    // Rewritten by each report, so it tells whether the most recent one came during a drag.
    bool draggingAtLastScroll = false;
    std::vector<Vec2> offsets;
    void scrollViewDidScroll(ScrollView* view) override {
        ++scrolls;
        draggingAtLastScroll = view->isDragging();
        // Read back from the view inside the callback, so the recorded value is what a delegate
        // sees at that moment.
        offsets.push_back(view->getContentOffset());
    }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
};

// A 100 x 100 view at (50, 50) in a running scene, over content 100 wide and 300 high.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // A frame of zero length lets the director process the new scene before the view joins it,
        // without any time passing.
        Director::instance().step(0);
        view = ScrollView::create(Size(100, 100));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use view
        // without checking it.
        ASSERT_NE(view, nullptr);
        view->setPosition(50, 50);
        view->getContainer()->setContentSize(Size(100, 300));
        // The container was resized directly, not through the view, so the view is told to work
        // out its limits again.
        view->updateInset();
        view->setDirection(ScrollView::Direction::Vertical);
        view->setDelegate(&recorder);
        scene->addChild(view);
    }
    // Runs while recorder, a member, still exists, so the view can be torn down with its delegate
    // pointer valid. scene and view must not be used after it.
    void TearDown() override { Director::instance().reset(); }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i) Director::instance().step(kFrame);
    }
    // A finger at design point `p` (the view's space is the world shifted by (50, 50)).
    RefPtr<Touch> down(Vec2 p, int id = 1) {
        RefPtr<Touch> touch = Touch::create();
        touch->start(id, p, p);
        // The handler's answer goes into began, and the touch is returned even when the view
        // declined it. No dispatcher is involved, so a test must look at began itself.
        began = view->onTouchBegan(touch, nullptr);
        return touch;
    }
    void move(Touch* touch, Vec2 p) {
        touch->moveTo(p, p);
        view->onTouchMoved(touch, nullptr);
    }
    // Takes no position: the finger lifts where the last move left it.
    void up(Touch* touch) { view->onTouchEnded(touch, nullptr); }

    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    Recorder recorder;
    bool began = false;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetStaysWithinTheLimitsWithoutBounce) {
    // The lower limit is view size minus content size: 100 - 300 = -200 vertically and 100 - 100 =
    // 0 horizontally. With y pointing up, offset 0 shows the bottom of the content and -200 its
    // top.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentSize(), Size(100, 300)) << "the content size is the container's";
    EXPECT_EQ(view->getViewSize(), Size(100, 100));

    view->setBounceable(false);
    struct Case {
        Vec2 asked, expected;
    };
    // Each axis is clamped by itself: {30, -10} loses its x because the content is exactly as wide
    // as the view, while y is within -200..0 and stays.
    const Case cases[] = {{{0, 50}, {0, 0}}, {{0, -500}, {0, -200}}, {{0, -120}, {0, -120}}, {{30, -10}, {0, -10}}};
    for (const Case& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.expected) << "asked " << c.asked.x << ", " << c.asked.y;
    }
    // One report per call, including the first, which was clamped back to where the content
    // already was.
    EXPECT_EQ(recorder.scrolls, 4);

    // With bounce, code may place the content past an edge; relocating brings it back.
    view->setBounceable(true);
    view->setContentOffset(Vec2(0, 40));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 40));
    // False asks for no animation, so the offset can be checked without stepping a frame.
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewRestsAtTheTopLeft) {
    view->getContainer()->setContentSize(Size(60, 40));
    view->setBounceable(false);
    view->setContentOffset(Vec2(25, -30));
    // Neither asked coordinate has any effect. The content is 40 high in a view of 100, so y = 100
    // - 40 = 60 puts its top edge at the view's top.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 60));
}

TEST_F(ScrollViewTest, AnimatedOffsetGlidesAndEndsExactlyOnTheTarget) {
    // -137.25 has an exact float value, so the equality checks at the end really test that the
    // glide lands on the target and not merely near it.
    view->setContentOffset(Vec2(0, -137.25f), true);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "an animated offset does not jump";
    steps(3);
    // Strictly between start and target after three frames, which rules out both a jump and a
    // glide that has not begun.
    float midway = view->getContentOffset().y;
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -137.25f);
    steps(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -137.25f));
    EXPECT_FALSE(view->isAnimating());
    // Every frame of the glide was reported, and the reports stop with it.
    EXPECT_GE(recorder.scrolls, 9);
    int reports = recorder.scrolls;
    // Reports must end with the movement; a view that kept reporting while at rest would raise the
    // count here.
    steps(10);
    EXPECT_EQ(recorder.scrolls, reports);
    EXPECT_EQ(recorder.offsets.back(), Vec2(0, -137.25f));
}

TEST_F(ScrollViewTest, DragMovesTheContentAlongItsDirectionAndReports) {
    // Halfway between the limits -200 and 0, so neither clamping nor bounce affects the distances
    // below.
    view->setContentOffset(Vec2(0, -100));
    // Placing the content was itself reported; only the drag should be counted.
    recorder.scrolls = 0;
    RefPtr<Touch> finger = down(Vec2(100, 100));
    ASSERT_TRUE(began);
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    move(finger, Vec2(110, 120));  // the sideways part is ignored by a vertical view
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -80));
    // Moves are measured from the previous point, not from the start: 126 - 120 = 6, so -80
    // becomes -74.
    move(finger, Vec2(90, 126));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -74));
    EXPECT_EQ(recorder.scrolls, 2);
    EXPECT_TRUE(recorder.draggingAtLastScroll);
    EXPECT_TRUE(view->isTouchMoved());
    up(finger);
    EXPECT_FALSE(view->isDragging());
    // The flag was true at the last move and only a report rewrites it, so the check needs the
    // content to go on moving after release.
    steps(60);
    EXPECT_FALSE(recorder.draggingAtLastScroll) << "reports after release are not drags";
}

TEST_F(ScrollViewTest, HorizontalAndFreeDirections) {
    view->getContainer()->setContentSize(Size(300, 300));
    view->setContentOffset(Vec2(-100, -100));
    view->setDirection(ScrollView::Direction::Horizontal);
    RefPtr<Touch> finger = down(Vec2(100, 100));
    // Only x counts here: 90 - 100 = -10 takes -100 to -110, and the 30 upwards is dropped.
    move(finger, Vec2(90, 130));
    EXPECT_EQ(view->getContentOffset(), Vec2(-110, -100));
    up(finger);
    // Lets any movement after the release run out, so that start below is a resting position.
    steps(60);
    view->setDirection(ScrollView::Direction::Both);
    Vec2 start = view->getContentOffset();
    finger = down(Vec2(100, 100), 2);
    move(finger, Vec2(105, 95));
    EXPECT_EQ(view->getContentOffset(), start + Vec2(5, -5));
    up(finger);
}

TEST_F(ScrollViewTest, DeclinesTouchesItShouldNotTake) {
    // The view covers 50..150 on both axes, so this point misses it while (100, 100), used below,
    // is its centre.
    down(Vec2(10, 10));
    EXPECT_FALSE(began) << "outside the view rectangle";

    view->setScrollEnabled(false);
    down(Vec2(100, 100));
    EXPECT_FALSE(began) << "scrolling disabled";
    view->setScrollEnabled(true);

    // The view's own visible flag stays true, so the check has to walk up through the parents.
    scene->setVisible(false);
    down(Vec2(100, 100));
    EXPECT_FALSE(began) << "an ancestor is hidden";
    scene->setVisible(true);

    RefPtr<Touch> finger = down(Vec2(100, 100));
    EXPECT_TRUE(began);
    // A finger the view never claimed changes nothing.
    RefPtr<Touch> stranger = Touch::create();
    // Id 9 was never passed to onTouchBegan. Its 50 points of movement would shift the content if
    // the view did not look at which finger moved.
    stranger->start(9, Vec2(100, 100), Vec2(100, 100));
    stranger->moveTo(Vec2(100, 150), Vec2(100, 150));
    view->onTouchMoved(stranger, nullptr);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    up(finger);
}

TEST_F(ScrollViewTest, DecelerationAfterReleaseStopsAtTheEdge) {
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, -100));
    RefPtr<Touch> finger = down(Vec2(100, 140));
    // Three moves of 20 downwards take the offset from -100 to -160. No frame is stepped in
    // between, so the release happens while the speed is still fresh.
    for (int i = 1; i <= 3; ++i) move(finger, Vec2(100, 140 - 20.0f * i));  // a fast flick down
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -160));
    up(finger);
    EXPECT_TRUE(view->isDecelerating());
    steps(1);
    EXPECT_LT(view->getContentOffset().y, -160) << "the content keeps moving after release";
    steps(60);
    // Only 40 points are left before the limit. With bounce off the content must stop exactly
    // there instead of overshooting.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_FALSE(view->isDecelerating());
    int reports = recorder.scrolls;
    steps(30);
    EXPECT_EQ(recorder.scrolls, reports) << "nothing moves once it has stopped";
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeLiftingDoesNotFling) {
    view->setContentOffset(Vec2(0, -100));
    RefPtr<Touch> finger = down(Vec2(100, 100));
    move(finger, Vec2(100, 80));
    // A frame passes between the two moves, so there is a real speed to forget. The three still
    // frames after the second move must clear it, leaving just the dragged 40: -100 to -140.
    steps(1);
    move(finger, Vec2(100, 60));
    steps(3);  // held still
    up(finger);
    steps(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -140));
}

TEST_F(ScrollViewTest, SlowDecelerationComesToRestInsideTheLimits) {
    view->setContentOffset(Vec2(0, -100));
    RefPtr<Touch> finger = down(Vec2(100, 100));
    move(finger, Vec2(100, 105));
    move(finger, Vec2(100, 108));
    up(finger);
    steps(120);
    float y = view->getContentOffset().y;
    // The finger moved 8 in all, from -100 to -92. Ending above that proves some drift, and
    // staying below -40 proves the slowdown ended it well before the edge at 0.
    EXPECT_GT(y, -92);  // it went on past where the finger let go
    EXPECT_LT(y, -40);
    EXPECT_FALSE(view->isDecelerating());
}

TEST_F(ScrollViewTest, BounceLetsADragPassTheEdgeThenRelocatesBack) {
    // The content still sits at offset 0, its upper limit, so the very first upward move goes past
    // the edge.
    RefPtr<Touch> finger = down(Vec2(100, 60));
    move(finger, Vec2(100, 72));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 12)) << "a bouncing view follows past the edge";
    // The finger is now 80 above its start, but the overshoot is capped at 100 / 5 = 20.
    move(finger, Vec2(100, 140));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 20)) << "but no further than a fifth of the view";
    up(finger);
    steps(60);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->isDecelerating());

    // Without bounce the drag stops at the edge.
    view->setBounceable(false);
    // The same kind of drag, 20 upwards from the edge, is now swallowed completely.
    finger = down(Vec2(100, 60), 2);
    move(finger, Vec2(100, 80));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    up(finger);
}

TEST_F(ScrollViewTest, CancelledDragDoesNotLeaveTheContentPastAnEdge) {
    RefPtr<Touch> finger = down(Vec2(100, 60));
    move(finger, Vec2(100, 75));
    // Cancelling leaves the content 15 past the edge with no regular end of the touch, so this
    // path has to start the return by itself.
    view->onTouchCancelled(finger, nullptr);
    EXPECT_FALSE(view->isDragging());
    steps(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ANewTouchStopsTheGlide) {
    view->setContentOffset(Vec2(0, -150), true);
    steps(2);
    RefPtr<Touch> finger = down(Vec2(100, 100));
    EXPECT_FALSE(view->isAnimating());
    // The glide was two frames old, so this is some point on the way to -150. Holding it for 30
    // frames shows that the animation was dropped, not just paused for the touch.
    Vec2 held = view->getContentOffset();
    steps(30);
    EXPECT_EQ(view->getContentOffset(), held);
    up(finger);
}

TEST_F(ScrollViewTest, ZoomScalesAboutTheCentreAndReports) {
    view->setDirection(ScrollView::Direction::Both);
    view->setMinScale(0.5f);
    view->setMaxScale(2);
    view->setContentOffset(Vec2(0, -100));
    // The point at (50, 150) moves to (100, 300) at scale 2. Keeping it under the centre (50, 50)
    // needs the offset (50 - 100, 50 - 300) = (-50, -250).
    view->setZoomScale(2);
    EXPECT_EQ(view->getZoomScale(), 2.0f);
    EXPECT_EQ(recorder.zooms, 1);
    // The content point under the view centre (50, 150 in the container) stays there.
    EXPECT_EQ(view->getContentOffset(), Vec2(-50, -250));
    // The scale is at the maximum already, so nothing changes and nothing is reported: the total
    // after the pinch below is 2, not 3.
    view->setZoomScale(5);
    EXPECT_EQ(view->getZoomScale(), 2.0f) << "clamped to the maximum";

    // Two fingers pinch.
    RefPtr<Touch> a = down(Vec2(80, 100), 1);
    // The second finger turns the drag into a pinch, which is why isDragging() is false although
    // both touches were accepted.
    RefPtr<Touch> b = down(Vec2(120, 100), 2);
    EXPECT_TRUE(began);
    EXPECT_FALSE(view->isDragging());
    // The distance between the fingers falls from 40 to 20, so the scale is halved from 2 to 1,
    // inside the range 0.5 to 2.
    move(b, Vec2(100, 100));
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_EQ(recorder.zooms, 2);
    up(a);
    up(b);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    Node* child = Node::create();
    view->addChild(child, 3, 77);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(child->getTag(), 77);
    // Called on the view, this empties the container but must leave the container itself in place,
    // because it is the view's own child.
    view->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
    ASSERT_NE(view->getContainer(), nullptr);

    // A new container takes the old one's place.
    Node* replacement = Node::create();
    replacement->setContentSize(Size(100, 500));
    view->setContainer(replacement);
    EXPECT_EQ(view->getContainer(), replacement);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    // The limits follow the new container without a call to updateInset(): 100 - 500 = -400.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -400));
}

namespace {

Sprite* redBlock(float size) {
    const uint8_t red[4] = {255, 0, 0, 255};
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithPixels(red, 1, 1), Rect(0, 0, 1, 1));
    // The texture is a single pixel, so the scale equals the edge length. With the anchor at the
    // corner the block spans 0..size from its position.
    sprite->setScale(size);
    sprite->setAnchorPoint(Vec2(0, 0));
    return sprite;
}

}  // namespace

TEST(ScrollViewClipping, ChildrenOutsideTheViewAreNotDrawn) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    // There is no fixture here, so the shared director is reset by hand at both ends to keep this
    // test apart from the others.
    Director::instance().reset();
    // The tree belongs to no scene; this reference is what keeps root, and through it the view,
    // alive between the draws.
    RefPtr<Node> root = Node::create();
    ScrollView* view = ScrollView::create(Size(20, 20));
    ASSERT_NE(view, nullptr);
    view->setPosition(10, 10);
    view->addChild(redBlock(40));  // covers 10..50, the view only 10..30
    root->addChild(view);

    using enginetest::pixelNear;
    const uint32_t red = packRgba(255, 0, 0, 255), black = packRgba(0, 0, 0, 255);
    auto draw = [&] {
        return enginetest::drawFrame([&](Renderer& r) { root->visit(r, AffineTransform::identity()); });
    };
    Image clipped = draw();
    EXPECT_TRUE(pixelNear(clipped, 15, 15, red));
    EXPECT_TRUE(pixelNear(clipped, 28, 28, red));
    // The block covers this point and the next one, so black can only come from clipping. The
    // second lies outside in y alone, which tests that axis by itself.
    EXPECT_TRUE(pixelNear(clipped, 40, 40, black));
    EXPECT_TRUE(pixelNear(clipped, 15, 35, black));

    // Scrolled, other content shows inside the same rectangle and still nothing outside.
    view->setContentOffset(Vec2(-25, -25));
    Image scrolled = draw();
    EXPECT_TRUE(pixelNear(scrolled, 15, 15, red));
    EXPECT_TRUE(pixelNear(scrolled, 28, 28, black)) << "the block ends at 25";
    EXPECT_TRUE(pixelNear(scrolled, 5, 5, black));

    view->setContentOffset(Vec2(0, 0));
    // With the offset back at 0, the point (40, 40) that was black in the first frame turns red,
    // showing that the block had been there and was merely cut off.
    view->setClippingToBounds(false);
    Image unclipped = draw();
    EXPECT_TRUE(pixelNear(unclipped, 40, 40, red));
    Director::instance().reset();
}
