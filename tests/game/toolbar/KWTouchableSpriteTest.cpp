// The draggable tool sprite: its hit box, which touches it claims and swallows, the order
// of its drag reports, the silent end when touch is switched off, and its one listener.
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "game/ui/KWTouchableSprite.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

// Writes every report as one line, with what the sprite looked like at that moment.
class RecordingDelegate : public KWTouchableSpriteDelegate {
public:
    void didStartMovingSprite(KWTouchableSprite* sprite) override { note("start", sprite); }
    // Switching touch off from inside the report tests the re-entrant case: the sprite is still in
    // the middle of handling the move when its own touch gets disabled. The line is noted first,
    // so it shows the state before the switch.
    void didMoveSprite(KWTouchableSprite* sprite) override {
        note("move", sprite);
        if (offOnMove) sprite->setTouchEnabled(false);
    }
    void didEndMovingSprite(KWTouchableSprite* sprite) override { note("end", sprite); }
    void didStartMovingSpriteWithTouch(KWTouchableSprite* sprite, Touch* touch) override {
        noteTouch("start+touch", sprite, touch);
    }
    void didMoveSpriteWithTouch(KWTouchableSprite* sprite, Touch* touch) override {
        noteTouch("move+touch", sprite, touch);
    }
    void didEndMovingSpriteWithTouch(KWTouchableSprite* sprite, Touch* touch) override {
        noteTouch("end+touch", sprite, touch);
    }

    // Every report adds one entry to both lists. Tests clear only the list they are about to
    // compare, so after a clear the two no longer match index by index.
    std::vector<std::string> lines;
    std::vector<KWTouchableSprite*> senders;
    bool offOnMove = false;

private:
    // Position and flag are read during the callback, not afterwards. That is how the tests prove
    // that the sprite has already moved when a move is reported and has already dropped its flag
    // when the end is reported.
    void note(const char* what, KWTouchableSprite* sprite) {
        senders.push_back(sprite);
        lines.push_back(format("%s (%g,%g) touching=%d", what, sprite->getPositionX(), sprite->getPositionY(),
                               sprite->getIsTouching() ? 1 : 0));
    }
    // A null touch is written as id -1, so a report that lost its touch shows up as a wrong line
    // instead of crashing the test.
    void noteTouch(const char* what, KWTouchableSprite* sprite, Touch* touch) {
        senders.push_back(sprite);
        lines.push_back(format("%s id=%d", what, touch ? touch->getId() : -1));
    }
};

// Only the pure reports: the touch variants keep their empty defaults.
class PlainDelegate : public KWTouchableSpriteDelegate {
public:
    // Counters are enough here, because the test only asks that each plain report arrives once
    // when the touch variants are left alone.
    void didStartMovingSprite(KWTouchableSprite*) override { ++starts; }
    void didMoveSprite(KWTouchableSprite*) override { ++moves; }
    void didEndMovingSprite(KWTouchableSprite*) override { ++ends; }
    int starts = 0, moves = 0, ends = 0;
};

// Adds pictures of known size and a catch-all listener to the shared world. Every touch the sprite
// declines raises belowBegan, so a test can tell a swallowed touch from one that was merely not
// reported to the delegate.
class KWTouchableSpriteTest : public ToolbarTest {
protected:
    void SetUp() override {
        ToolbarTest::SetUp();
        addPicture("tool.png", 30, 20);
        addPicture("wide.png", 120, 30);
        addPicture("tall.png", 50, 80);
        addPicture("big.png", 100, 60);
        // Touches that get past the sprites land here (fixed priorities come after nodes).
        below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            ++belowBegan;
            return true;
        };
        EventDispatcher::instance().addEventListenerWithFixedPriority(below.get(), 10);
    }

    // A sprite of `picture` in the scene with its centre at (x, y).
    KWTouchableSprite* place(const char* picture, float x, float y, Node* parent = nullptr) {
        KWTouchableSprite* sprite = KWTouchableSprite::spriteWithFileName(picture);
        EXPECT_NE(sprite, nullptr);
        // EXPECT_NE records a failure but does not stop the function, so the null has to be turned
        // away before the sprite is used.
        if (!sprite) return nullptr;
        sprite->setPosition(x, y);
        (parent ? parent : scene)->addChild(sprite);
        return sprite;
    }

    RefPtr<EventListenerTouchOneByOne> below;
    int belowBegan = 0;
};

// A picture that cannot be found and a null name both give a null sprite, not a half-built one.
// The defaults are read before the sprite has a parent or a delegate.
TEST_F(KWTouchableSpriteTest, CreationSetsTheDefaultsAndFailsWithoutAPicture) {
    EXPECT_EQ(KWTouchableSprite::create("missing.png"), nullptr);
    EXPECT_EQ(KWTouchableSprite::spriteWithFileName(nullptr), nullptr);
    KWTouchableSprite* sprite = KWTouchableSprite::create("tool.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getDelegate(), nullptr);
    EXPECT_EQ(sprite->getNeedUsedToolLevel(), -1);
    EXPECT_TRUE(sprite->getMoveDelelgateOnExit());
    EXPECT_TRUE(sprite->isTouchEnabled());
    EXPECT_FALSE(sprite->getIsTouching());
    EXPECT_EQ(sprite->getTouchableSpritePriority(), 1);
}

// The box is never smaller than the picture and grows evenly on both sides of an axis that falls
// short. With a minimum of 50, a 30 x 20 picture lacks 20 and 30, so the box starts at (-10, -15);
// with a minimum of 100 it lacks 70 and 80 and starts at (-35, -40). The axes are independent: the
// 120 x 30 picture keeps its width and grows only in height.
TEST_F(KWTouchableSpriteTest, HitBoxGrowsTheContentBoxToTheMinimumOfThePlatform) {
    struct Case {
        const char* picture;
        TargetPlatform platform;
        float designWidth;
        Rect expected;
    };
    const Case cases[] = {
        {"tool.png", TargetPlatform::Android, 640, Rect(-10, -15, 50, 50)},
        {"wide.png", TargetPlatform::Android, 640, Rect(0, -10, 120, 50)},
        {"tall.png", TargetPlatform::Android, 640, Rect(0, 0, 50, 80)},
        {"tool.png", TargetPlatform::iPad, 640, Rect(-35, -40, 100, 100)},
        {"big.png", TargetPlatform::iPad, 640, Rect(0, -20, 100, 100)},
        {"tool.png", TargetPlatform::iPhone, 640, Rect(-35, -40, 100, 100)},
        {"tool.png", TargetPlatform::iPhone, 320, Rect(-10, -15, 50, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format("%s platform %d width %g", c.picture, static_cast<int>(c.platform), c.designWidth));
        // Width and platform are set before the sprite is created, so the row holds whether the
        // box is worked out at creation or on request. On iPhone the width decides: 640 gives the
        // minimum of 100, 320 gives 50.
        Director::instance().setDesignResolutionSize(c.designWidth, kDesignHeight, ResolutionPolicy::ShowAll);
        Director::instance().setTargetPlatform(c.platform);
        KWTouchableSprite* sprite = KWTouchableSprite::create(c.picture);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getRect(), c.expected);
        // A width of 100 can stand for the large minimum because the rows with the small one have
        // widths of 50 and 120.
        EXPECT_EQ(sprite->shouldShowHighRetinaImages(), c.expected.size.width == 100);
    }
}

TEST_F(KWTouchableSpriteTest, TouchesInsideTheGrownBoxAreClaimedAndSwallowed) {
    // 30 x 20 at centre (300, 400): content from (285, 390), box from (275, 375) to (325, 425).
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    struct Case {
        float x, y;
        bool claimed;
    };
    // The corners (275, 375) and (325, 425) count as inside, so the edges are inclusive. The three
    // misses lie one unit beyond the left, top and right edges.
    const Case cases[] = {{300, 400, true},  {276, 376, true},  {275, 375, true}, {325, 425, true},
                          {274, 400, false}, {300, 426, false}, {326, 376, false}};
    int expectedBelow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(format("(%g, %g)", c.x, c.y));
        owner.lines.clear();
        tap(c.x, c.y);
        // belowBegan is never reset between points, so the expected count rises only on a miss and
        // ends at 3.
        if (!c.claimed) ++expectedBelow;
        EXPECT_EQ(belowBegan, expectedBelow);
        EXPECT_EQ(owner.lines.empty(), !c.claimed);
    }
}

// Hit testing happens in the sprite's local space, so scaling enlarges the touch area along with
// the picture.
TEST_F(KWTouchableSpriteTest, TheBoxIsInTheSpritesOwnUnscaledUnits) {
    // Scaled by 2, the 50 x 50 box covers 100 x 100 of the parent around the centre.
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    sprite->setScale(2.0f);
    step();
    // The scaled box runs from (250, 350) to (350, 450). This point is inside it but would miss
    // the unscaled box, which starts at (275, 375); x = 245 misses both.
    tap(255, 355);
    EXPECT_EQ(belowBegan, 0);
    tap(245, 400);
    EXPECT_EQ(belowBegan, 1);
}

TEST_F(KWTouchableSpriteTest, ACustomRectangleReplacesTheBoxEvenOverThePicture) {
    KWTouchableSprite* sprite = place("big.png", 300, 400);  // content (250, 370) to (350, 430)
    // The rectangle is in the sprite's own units, measured from the lower left corner of its
    // content: 250 + 80 = 330 and 370 + 0 = 370.
    sprite->setRect(Rect(80, 0, 60, 60));                    // parent (330, 370) to (390, 430)
    EXPECT_EQ(sprite->getRect(), Rect(80, 0, 60, 60));
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    tap(260, 400);  // on the picture, outside the rectangle
    EXPECT_EQ(belowBegan, 1);
    EXPECT_TRUE(owner.lines.empty());
    tap(380, 400);  // beside the picture, inside the rectangle
    EXPECT_EQ(belowBegan, 1);
    EXPECT_FALSE(owner.lines.empty());
}

// The sprite follows the finger's movement and does not jump to the finger. The touch lands (5, 2)
// off centre, and that offset stays: the moves of (+10, -10) and (+10, +20) take the centre from
// (300, 400) to (310, 390) and then (320, 410).
TEST_F(KWTouchableSpriteTest, ADragReportsEachStepPlainlyFirstThenWithTheTouch) {
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    touchDown(305, 402, 7);
    touchMove(315, 392, 7);
    touchMove(325, 412, 7);
    touchUp(325, 412, 7);
    const std::vector<std::string> expected = {
        "start (300,400) touching=1", "start+touch id=7",
        "move (310,390) touching=1",  "move+touch id=7",
        "move (320,410) touching=1",  "move+touch id=7",
        "end (320,410) touching=0",   "end+touch id=7",
    };
    EXPECT_EQ(owner.lines, expected);
    for (KWTouchableSprite* sender : owner.senders) EXPECT_EQ(sender, sprite);
    // The last touch point is where the finger was, not the sprite's centre, which is still (5, 2)
    // away from it.
    EXPECT_EQ(sprite->getLastTouchPoint(), Vec2(325, 412));

    // A cancel ends a drag just as a lift does.
    owner.lines.clear();
    touchDown(320, 410, 8);
    touchCancel(320, 410, 8);
    EXPECT_EQ(owner.lines.back(), "end+touch id=8");
    EXPECT_FALSE(sprite->getIsTouching());
}

// Shows that a delegate may override only the plain reports and that having no delegate at all is
// allowed: the sprite still claims the touch and moves by (-20, -10).
TEST_F(KWTouchableSpriteTest, TheDefaultTouchVariantsDoNothingAndADragWithoutDelegateStillMoves) {
    KWTouchableSprite* withPlain = place("tool.png", 100, 400);
    KWTouchableSprite* alone = place("tool.png", 400, 400);
    PlainDelegate owner;
    withPlain->setDelegate(&owner);
    step();

    touchDown(100, 400);
    touchMove(110, 420);
    touchUp(110, 420);
    EXPECT_EQ(owner.starts, 1);
    EXPECT_EQ(owner.moves, 1);
    EXPECT_EQ(owner.ends, 1);

    touchDown(400, 400, 2);
    touchMove(380, 390, 2);
    touchUp(380, 390, 2);
    EXPECT_EQ(alone->getPosition(), Vec2(380, 390));
    // Both touches were claimed, so the sprite without a delegate swallows its touch as well.
    EXPECT_EQ(belowBegan, 0);
}

// The delegate disables touch during the first move report. That move still counts and its touch
// variant is still sent, but no end report follows, so an owner that relies on the end to tidy up
// must do so itself when it switches touch off.
TEST_F(KWTouchableSpriteTest, SwitchingTouchOffOnAMoveEndsTheDragSilently) {
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    RecordingDelegate owner;
    owner.offOnMove = true;
    sprite->setDelegate(&owner);
    step();

    touchDown(300, 400);
    touchMove(310, 400);
    EXPECT_FALSE(sprite->isTouchEnabled());
    EXPECT_FALSE(sprite->getIsTouching());
    // Switched on again while the finger is still down: the rest of that touch is ignored.
    owner.offOnMove = false;
    // Enabling touch again must not revive the old drag. The finger is still down, yet its move to
    // (330, 430) leaves the sprite at (310, 400), and its lift reports nothing.
    sprite->setTouchEnabled(true);
    touchMove(330, 430);
    touchUp(330, 430);
    const std::vector<std::string> expected = {"start (300,400) touching=1", "start+touch id=1",
                                               "move (310,400) touching=1", "move+touch id=1"};
    EXPECT_EQ(owner.lines, expected);
    EXPECT_EQ(sprite->getPosition(), Vec2(310, 400));
    EXPECT_EQ(belowBegan, 0);  // the ignored touch still reached nothing else

    // A later touch picks the tool up normally.
    owner.lines.clear();
    touchDown(310, 400, 2);
    touchMove(320, 400, 2);
    touchUp(320, 400, 2);
    // A full drag with one move gives three pairs of lines, start, move and end, so index 4 is the
    // plain end report.
    EXPECT_EQ(owner.lines.size(), 6u);
    EXPECT_EQ(owner.lines[4], "end (320,400) touching=0");
}

// Enabling touch when it is already on must not reset the drag in progress: all six reports still
// arrive.
TEST_F(KWTouchableSpriteTest, SwitchingTouchOnWhileOnKeepsTheDragAndOffDeclinesNewTouches) {
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    touchDown(300, 400);
    sprite->setTouchEnabled(true);
    touchMove(310, 400);
    touchUp(310, 400);
    EXPECT_EQ(owner.lines.size(), 6u);

    sprite->setTouchEnabled(false);
    owner.lines.clear();
    tap(310, 400, 2);
    EXPECT_TRUE(owner.lines.empty());
    EXPECT_FALSE(sprite->getIsTouching());
    EXPECT_EQ(belowBegan, 1);  // a tool waiting for its turn lets touches through
}

// Visibility is checked only when a touch begins, and the whole chain of parents counts. Once a
// drag is running, hiding an ancestor does not interrupt it.
TEST_F(KWTouchableSpriteTest, AHiddenSpriteOrAncestorDeclinesButHidingDuringADragDoesNotStopIt) {
    Layer* outer = Layer::create();
    Node* inner = Node::create();
    scene->addChild(outer);
    outer->addChild(inner);
    KWTouchableSprite* sprite = place("tool.png", 300, 400, inner);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    // Each node is shown again before the next is hidden, so every tap is declined because of
    // exactly one level. The three taps give belowBegan 3.
    for (Node* hidden : std::vector<Node*>{sprite, inner, outer}) {
        hidden->setVisible(false);
        tap(300, 400);
        hidden->setVisible(true);
    }
    EXPECT_TRUE(owner.lines.empty());
    EXPECT_EQ(belowBegan, 3);

    touchDown(300, 400);
    outer->setVisible(false);
    touchMove(320, 400);
    touchUp(320, 400);
    EXPECT_EQ(sprite->getPosition(), Vec2(320, 400));
    EXPECT_EQ(owner.lines.back(), "end+touch id=1");
}

// The sprite keeps one flag for all fingers. The second touch misses the box and clears it, so the
// first finger's later move and lift are ignored: only the start pair is recorded and the sprite
// stays put.
TEST_F(KWTouchableSpriteTest, ALaterTouchDownThatMissesEndsTheDragWithoutReports) {
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();

    touchDown(300, 400, 1);
    touchDown(500, 800, 2);  // a second finger elsewhere overwrites the one flag
    EXPECT_FALSE(sprite->getIsTouching());
    touchMove(320, 400, 1);
    touchUp(320, 400, 1);
    EXPECT_EQ(owner.lines.size(), 2u);
    EXPECT_EQ(sprite->getPosition(), Vec2(300, 400));
}

// Leaving and entering the scene must neither add listeners nor replace the one the sprite has,
// with or without cleanup.
TEST_F(KWTouchableSpriteTest, OneListenerServesTheSpriteAcrossEveryEntry) {
    KWTouchableSprite* sprite = place("tool.png", 300, 400);
    // Holds a reference of the test's own, so that removal from the parent does not destroy the
    // sprite before it is added again.
    RefPtr<KWTouchableSprite> keep(sprite);
    RecordingDelegate owner;
    sprite->setDelegate(&owner);
    step();
    const size_t listeners = EventDispatcher::instance().getListenerCount();
    EventListenerTouchOneByOne* first = sprite->getTouchListener();
    ASSERT_NE(first, nullptr);

    for (int cycle = 0; cycle < 3; ++cycle) {
        // Cleanup is true in cycles 0 and 2 and false in cycle 1, so both ways of leaving are
        // covered.
        sprite->removeFromParentAndCleanup(cycle % 2 == 0);
        step();
        tap(300, 400);  // off stage: nothing reaches the sprite
        scene->addChild(sprite);
        step();
    }
    // One tap per cycle was made while the sprite was off stage, and all three went through to the
    // listener below.
    EXPECT_EQ(belowBegan, 3);
    EXPECT_TRUE(owner.lines.empty());
    EXPECT_EQ(EventDispatcher::instance().getListenerCount(), listeners);
    EXPECT_EQ(sprite->getTouchListener(), first);

    touchDown(300, 400);
    touchMove(310, 400);
    touchUp(310, 400);
    const std::vector<std::string> expected = {"start (300,400) touching=1", "start+touch id=1",
                                               "move (310,400) touching=1", "move+touch id=1",
                                               "end (310,400) touching=0", "end+touch id=1"};
    EXPECT_EQ(owner.lines, expected);
}

// The boxes span x 275 to 325 and 285 to 335, so a tap at 305 lies in both. The sprite added later
// is on top and takes it alone. Both share one delegate, and the recorded sender tells them apart.
TEST_F(KWTouchableSpriteTest, OverlappingSpritesAreOfferedTheTouchTopmostFirst) {
    KWTouchableSprite* under = place("tool.png", 300, 400);
    KWTouchableSprite* over = place("tool.png", 310, 400);
    RecordingDelegate owner;
    under->setDelegate(&owner);
    over->setDelegate(&owner);
    step();

    tap(305, 400);
    // Without this check the loop below would pass on an empty list, even if no sprite had taken
    // the tap.
    ASSERT_FALSE(owner.senders.empty());
    for (KWTouchableSprite* sender : owner.senders) EXPECT_EQ(sender, over);
    // Switched off, the top tool lets the touch through to the one beneath it.
    over->setTouchEnabled(false);
    owner.senders.clear();
    tap(305, 400);
    ASSERT_FALSE(owner.senders.empty());
    for (KWTouchableSprite* sender : owner.senders) EXPECT_EQ(sender, under);
}

}  // namespace
