// The marked sprite: its two flags and the fade-out that removes it at full transparency.
#include "game/ui/VLX_Element.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

// Checks a sprite with two flags and a fade driven by frame ticks. The fixture adds one 12 x 12
// picture, and the fade tests put the mark into the running scene, because the fade advances with
// the stepped frames. Starting schedules reduceOpacity, pausing halts it where it stands, and the
// last tick takes the mark off its parent.
class VLX_ElementTest : public ToolbarTest {
protected:
    void SetUp() override {
        ToolbarTest::SetUp();
        addPicture("mark.png", 12, 12);
    }
};

TEST_F(VLX_ElementTest, ANewMarkIsShownWithoutChildAndAMissingPictureGivesNull) {
    EXPECT_EQ(VLX_Element::spriteWithFileName("missing.png"), nullptr);
    VLX_Element* mark = VLX_Element::spriteWithFileName("mark.png");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->getShow());
    EXPECT_FALSE(mark->getHaveChild());
    mark->setShow(false);
    mark->setHaveChild(true);
    EXPECT_FALSE(mark->getShow());
    EXPECT_TRUE(mark->getHaveChild());
}

TEST_F(VLX_ElementTest, TheFadeTakesOneStepPerTickAndRemovesTheMarkOneTickAfterZero) {
    VLX_Element* mark = VLX_Element::spriteWithFileName("mark.png");
    ASSERT_NE(mark, nullptr);
    // Holds a reference of its own: the fade takes the mark out of the scene, and the checks after
    // that still read it.
    RefPtr<VLX_Element> keep(mark);
    scene->addChild(mark);
    mark->setOpacity(3);
    mark->startFadeout();
    for (int tick = 1; tick <= 3; ++tick) {
        step();
        EXPECT_EQ(mark->getOpacity(), 3 - tick);
        EXPECT_EQ(mark->getParent(), scene) << "tick " << tick;
    }
    // Three ticks brought the opacity from 3 to 0 with the parent kept; this fourth one finds zero
    // and removes the mark.
    step();
    EXPECT_EQ(mark->getParent(), nullptr);
    EXPECT_FALSE(mark->isScheduled(schedule_selector(VLX_Element::reduceOpacity)));
}

TEST_F(VLX_ElementTest, PausingKeepsTheMarkAtItsOpacityAndStartingAgainGoesOn) {
    VLX_Element* mark = VLX_Element::spriteWithFileName("mark.png");
    ASSERT_NE(mark, nullptr);
    scene->addChild(mark);
    mark->startFadeout();
    // A new mark is opaque, so five steps go from 255 to 250.
    step(5);
    EXPECT_EQ(mark->getOpacity(), 250);
    mark->pauseFadeout();
    step(10);
    EXPECT_EQ(mark->getOpacity(), 250);
    EXPECT_EQ(mark->getParent(), scene);
    mark->startFadeout();
    step(2);
    EXPECT_EQ(mark->getOpacity(), 248);
}

}  // namespace
