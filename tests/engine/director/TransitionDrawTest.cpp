// Transitions as drawn: pixels of a headless frame while a cross-fade or a fade runs.
#include <gtest/gtest.h>

#include <limits>

#include "RenderTestSupport.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/scene/TransitionFade.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kSide = float(kFrameSize);

class TransitionDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        director.reset();
        renderer = sharedRenderer();
        ASSERT_NE(renderer, nullptr);
        director.setFrameSize(Size(kSide, kSide));
        director.setDesignResolutionSize(kSide, kSide, ResolutionPolicy::ShowAll);
        renderer->setClearColor(Color4F(0, 0, 0, 1));
        director.setRenderer(renderer);
    }
    void TearDown() override { director.reset(); }

    // A scene filled with `color`.
    static Scene* filled(const Color3B& color) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(color, 255), kSide, kSide));
        return scene;
    }
    // A square of `color` with its bottom-left at (x, y), added to `parent`.
    static LayerColor* square(Node* parent, const Color3B& color, float x, float y, float side) {
        LayerColor* layer = LayerColor::create(Color4B(color, 255), side, side);
        layer->setPosition(Vec2(x, y));
        parent->addChild(layer);
        return layer;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director.step(kFrame);
    }
    Image frame() { return renderer->readPixels(0, 0, kFrameSize, kFrameSize); }

    Director& director = Director::instance();
    Renderer* renderer = nullptr;
};

TEST_F(TransitionDrawTest, CrossFadeBlendsTheWholeOutgoingSceneOverTheIncomingOne) {
    RefPtr<Scene> red = filled(Color3B(255, 0, 0));
    // Top-left quadrant: shows that the pictures are not flipped. Its global z must not lift
    // it out of the fading picture.
    square(red, Color3B(0, 255, 0), 0, 32, 32)->setGlobalZOrder(50);
    director.runWithScene(red);
    director.step(kFrame);
    ASSERT_TRUE(pixelNear(frame(), 48, 16, 0xFF0000FF));

    RefPtr<TransitionCrossFade> cross = TransitionCrossFade::create(0.3f, filled(Color3B(0, 0, 255)));
    director.replaceScene(cross);
    director.step(kFrame);  // starts: the outgoing scene still shows whole
    Image start = frame();
    EXPECT_TRUE(pixelNear(start, 48, 16, 0xFF0000FF));
    EXPECT_TRUE(pixelNear(start, 16, 48, 0x00FF00FF));

    steps(9);  // halfway through 18 frames
    ASSERT_EQ(cross->getOutSceneOpacity(), 128);
    Image half = frame();
    EXPECT_TRUE(pixelNear(half, 32, 16, 0x800080FF, 3)) << "red and blue blended at the centre line";
    EXPECT_TRUE(pixelNear(half, 48, 16, 0x800080FF, 3));
    EXPECT_TRUE(pixelNear(half, 16, 48, 0x008080FF, 3)) << "the green corner fades with its scene";
    EXPECT_TRUE(pixelNear(half, 16, 16, 0x800080FF, 3)) << "and stays in the top-left";

    steps(8);
    ASSERT_TRUE(director.isInTransition());
    // 17 of 18 frames: the outgoing scene is nearly gone.
    Image late = frame();
    uint32_t pixel = pixelAtDesign(late, 48, 16);
    EXPECT_LT(int(pixel >> 24), 40) << rgbaText(pixel);
    EXPECT_GT(int((pixel >> 8) & 0xff), 215) << rgbaText(pixel);

    director.step(kFrame);
    ASSERT_FALSE(director.isInTransition());
    EXPECT_TRUE(pixelNear(frame(), 16, 48, 0x0000FFFF));
}

TEST_F(TransitionDrawTest, FadeThroughBlackDimsOutThenInAndIsBlackHalfway) {
    RefPtr<Scene> red = filled(Color3B(255, 0, 0));
    // A child lifted by global z still goes under the cover with its scene.
    square(red, Color3B(0, 255, 0), 0, 0, 16)->setGlobalZOrder(std::numeric_limits<float>::max());
    director.runWithScene(red);
    // The overlay root stays on top of the fade.
    RefPtr<Node> overlay = Node::create();
    square(overlay, Color3B(255, 255, 255), 48, 48, 16);
    overlay->onEnter();
    director.setNotificationNode(overlay);
    director.step(kFrame);

    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, filled(Color3B(0, 0, 255)));
    director.replaceScene(fade);
    director.step(kFrame);
    steps(15);  // a quarter: the red scene half covered
    Image quarter = frame();
    EXPECT_TRUE(pixelNear(quarter, 32, 32, 0x7F0000FF, 3));
    EXPECT_TRUE(pixelNear(quarter, 8, 8, 0x007F00FF, 3));

    steps(15);  // halfway
    ASSERT_EQ(fade->getCoverOpacity(), 255);
    Image half = frame();
    EXPECT_TRUE(pixelNear(half, 32, 32, 0x000000FF, 1));
    EXPECT_TRUE(pixelNear(half, 8, 8, 0x000000FF, 1));
    EXPECT_TRUE(pixelNear(half, 56, 56, 0xFFFFFFFF, 1)) << "the overlay is drawn after the cover";

    steps(15);  // three quarters: the blue scene half uncovered
    EXPECT_TRUE(pixelNear(frame(), 32, 32, 0x00007FFF, 3));

    steps(15);
    ASSERT_FALSE(director.isInTransition());
    EXPECT_TRUE(pixelNear(frame(), 32, 32, 0x0000FFFF));
    overlay->onExit();
}

// Counts how often its scene is drawn.
class VisitCounter : public Node {
public:
    ENGINE_CREATE_FUNC(VisitCounter)
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        ++visits;
        Node::visit(renderer, parentToWorld);
    }
    int visits = 0;
};

// The cross-fade needs the outgoing scene as one picture; so does a fade when something in
// that scene is lifted above the cover by its global z. A plain fade draws it directly.
TEST_F(TransitionDrawTest, TheSceneLeftIsDrawnOnceIntoAPictureOnlyWhenBlendingNeedsOne) {
    struct Case {
        const char* name;
        bool crossFade;
        bool lifted;  // a node of the scene left lies above every other by its global z
        int leavingVisits;
    };
    const Case cases[] = {
        {"cross-fade", true, false, 2},
        {"fade", false, false, 15},  // each frame of its first half
        {"fade over a lifted node", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool crossFade = c.crossFade;
        director.reset();
        director.setFrameSize(Size(kSide, kSide));
        director.setDesignResolutionSize(kSide, kSide, ResolutionPolicy::ShowAll);
        director.setRenderer(renderer);
        RefPtr<Scene> red = filled(Color3B(255, 0, 0));
        RefPtr<VisitCounter> leaving = VisitCounter::create();
        red->addChild(leaving);
        if (c.lifted) square(red, Color3B(0, 255, 0), 0, 0, 16)->setGlobalZOrder(1000);
        director.runWithScene(red);
        director.step(kFrame);

        Scene* blue = filled(Color3B(0, 0, 255));
        // Lifted by global z, it still goes under the fade's cover while the scene fades in.
        square(blue, Color3B(0, 255, 0), 0, 0, 16)->setGlobalZOrder(std::numeric_limits<float>::max());
        RefPtr<VisitCounter> coming = VisitCounter::create();
        blue->addChild(coming);
        Scene* transition = crossFade ? static_cast<Scene*>(TransitionCrossFade::create(0.5f, blue))
                                      : static_cast<Scene*>(TransitionFade::create(0.5f, blue));
        leaving->visits = 0;
        director.replaceScene(transition);
        steps(8);
        if (!crossFade) {
            // The first half: the scene left, its lifted node included, under the cover.
            const int shown = 255 - static_cast<TransitionFade*>(transition)->getCoverOpacity();
            ASSERT_GT(shown, 100);
            ASSERT_LT(shown, 200);
            EXPECT_TRUE(pixelNear(frame(), 32, 32, uint32_t(shown) << 24 | 0xFF, 3));
            if (c.lifted) {
                EXPECT_TRUE(pixelNear(frame(), 8, 8, uint32_t(shown) << 16 | 0xFF, 3));
            }
        }
        steps(15);  // the switch, then 22 of 30 frames
        // With a picture, the first frame shows the scene directly and draws its picture,
        // and later frames show the picture.
        EXPECT_EQ(leaving->visits, c.leavingVisits);
        // Drawn as it runs, once a frame, from the frame it shows (the fade's second half).
        EXPECT_EQ(coming->visits, crossFade ? 23 : 8);
        if (!crossFade) {
            // 22 of 30 frames: the cover is at 47 % over both, the lifted square included.
            EXPECT_TRUE(pixelNear(frame(), 8, 8, 0x007700FF, 3));
            EXPECT_TRUE(pixelNear(frame(), 32, 32, 0x000077FF, 3));
        }
        steps(8);
        ASSERT_FALSE(director.isInTransition());
        EXPECT_TRUE(pixelNear(frame(), 32, 32, 0x0000FFFF));
        EXPECT_EQ(leaving->visits, c.leavingVisits);
    }
}

TEST_F(TransitionDrawTest, FadeThroughAColourCoversTheDesignArea) {
    director.runWithScene(filled(Color3B(255, 0, 0)));
    director.step(kFrame);
    director.replaceScene(TransitionFade::create(1.0f, filled(Color3B(0, 0, 255)), Color3B(255, 255, 255)));
    steps(31);
    Image half = frame();
    EXPECT_TRUE(pixelNear(half, 1, 1, 0xFFFFFFFF, 1));
    EXPECT_TRUE(pixelNear(half, 62, 62, 0xFFFFFFFF, 1));
}

}  // namespace
