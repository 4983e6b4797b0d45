// The layer's touch, key and accelerometer switches and their virtual handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Drives layers through the real input dispatchers and compares the text lines their handlers
// leave behind. The fixture resets the director, runs an empty scene for one frame, and lets a
// test add recording layers, flip their switches and feed in made-up touches, keys and tilt
// readings. A handler appends a line to the layer's log, so one comparison checks both the order
// and the number of callbacks. Director, dispatcher and accelerometer are singletons, so the
// director is reset before and after every test.
constexpr float kFrame = 1.0f / 60;

class RecordingLayer : public Layer {
public:
    ENGINE_CREATE_FUNC(RecordingLayer)
    bool init() override { return Layer::init(); }

    bool onTouchBegan(Touch* t, Event*) override {
        log.push_back("began:" + std::to_string(t->getId()));
        return claims;
    }
    void onTouchMoved(Touch*, Event*) override { log.push_back("moved"); }
    void onTouchEnded(Touch*, Event*) override { log.push_back("ended"); }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override {
        log.push_back("touchesBegan:" + std::to_string(t.size()));
    }
    void onKeyPressed(KeyCode code, Event*) override {
        log.push_back("pressed:" + std::to_string(static_cast<int>(code)));
    }
    void keyBackClicked() override { log.push_back("back"); }
    void onAcceleration(Acceleration* a, Event*) override {
        // Scaled by 100 and cut to a whole number to keep the line short: x = 0.5 gives "tilt:50".
        log.push_back("tilt:" + std::to_string(static_cast<int>(a->x * 100)));
    }

    // The answer onTouchBegan gives. A test sets it to false to decline a touch that the layer
    // would otherwise claim.
    bool claims = true;
    std::vector<std::string> log;
};

class LayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        Director::instance().step(kFrame);
    }
    void TearDown() override { Director::instance().reset(); }

    RecordingLayer* addLayer(int z = 0) {
        // The pointer returned is a plain one. It stays valid while the scene holds the layer as a
        // child, so a test may read the log until it removes the layer.
        auto* layer = RecordingLayer::create();
        scene->addChild(layer, z);
        return layer;
    }
    // Plays one whole touch, began, moved by one unit and ended, under a single id. It goes
    // through the dispatcher and never calls a layer directly, so a layer logs something only if
    // it is registered.
    void tap(int id) {
        EventDispatcher& d = EventDispatcher::instance();
        d.dispatchTouchesBegan({{id, Vec2(5, 5)}});
        d.dispatchTouchesMoved({{id, Vec2(6, 6)}});
        d.dispatchTouchesEnded({{id, Vec2(6, 6)}});
    }

    Scene* scene = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(LayerInputTest, LayerAndSceneFillTheDesignAreaAndIgnoreTheAnchor) {
    // Set before either node is created. No size is passed to create(), so 480 by 800 can only
    // come from the design area.
    Director::instance().setDesignResolutionSize(480, 800, ResolutionPolicy::ShowAll);
    RefPtr<Scene> s = Scene::create();
    RefPtr<Layer> l = Layer::create();
    EXPECT_EQ(s->getContentSize(), Size(480, 800));
    EXPECT_EQ(l->getContentSize(), Size(480, 800));
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
}

TEST_F(LayerInputTest, ColourLayerKeepsColourOpacityAndSizeWithoutDimmingItsChildren) {
    RefPtr<LayerColor> sized = LayerColor::create(Color4B(10, 20, 30, 150), 100.0f, 50.0f);
    EXPECT_EQ(sized->getColor4B(), Color4B(10, 20, 30, 150));
    EXPECT_EQ(sized->getContentSize(), Size(100, 50));
    RefPtr<LayerColor> full = LayerColor::create(Color4B(0, 0, 0, 0));
    EXPECT_EQ(full->getContentSize(), Director::instance().getWinSize());

    Node* child = Node::create();
    sized->addChild(child);
    // Opacity 0 and black are set after the child is attached. If the layer passed them down, the
    // child would show 0 and black instead of 255 and white.
    sized->setOpacity(0);
    sized->setColor(Color3B(0, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    sized->changeWidthAndHeight(7, 8);
    EXPECT_EQ(sized->getContentSize(), Size(7, 8));
}

TEST_F(LayerInputTest, TouchSwitchRegistersOneByOneHandlers) {
    RecordingLayer* layer = addLayer();
    tap(1);
    EXPECT_EQ(layer->log, Lines{}) << "touches are off by default";
    layer->setTouchEnabled(true);
    tap(2);
    EXPECT_EQ(layer->log, (Lines{"began:2", "moved", "ended"}));
    layer->log.clear();
    layer->setTouchEnabled(false);
    tap(3);
    EXPECT_EQ(layer->log, Lines{});
}

TEST_F(LayerInputTest, SwallowingLayerHidesTouchesFromLayersBelow) {
    RecordingLayer* below = addLayer(0);
    RecordingLayer* top = addLayer(1);
    below->setTouchEnabled(true);
    top->setTouchEnabled(true);
    tap(1);
    // The upper layer claims the touch as well, but claiming without swallowing leaves the lower
    // layer's events untouched.
    EXPECT_EQ(below->log, (Lines{"began:1", "moved", "ended"}));
    below->log.clear();
    // Switched on after touches were enabled, so the change has to reach a layer that is already
    // listening.
    top->setSwallowsTouches(true);
    tap(2);
    EXPECT_EQ(below->log, Lines{});
    // A declined touch passes on even through a swallowing layer.
    top->claims = false;
    tap(3);
    EXPECT_EQ(below->log, (Lines{"began:3", "moved", "ended"}));
}

TEST_F(LayerInputTest, AllAtOnceModeDeliversTheTouchList) {
    RecordingLayer* layer = addLayer();
    layer->setTouchMode(Layer::TouchMode::AllAtOnce);
    layer->setTouchEnabled(true);
    EventDispatcher::instance().dispatchTouchesBegan({{1, Vec2(1, 1)}, {2, Vec2(2, 2)}});
    // Two touches in one dispatch give one call with a list of two, and no "began:" lines from the
    // one-by-one handler.
    EXPECT_EQ(layer->log, Lines{"touchesBegan:2"});
}

TEST_F(LayerInputTest, BackKeyCallsKeyBackClickedOnlyWhileTheLayerIsOnStage) {
    // Nothing but this RefPtr is meant to keep the layer alive while it has no parent. The keypad
    // is already enabled here, so the empty log below is due to the layer being off stage.
    RefPtr<RecordingLayer> layer = RecordingLayer::create();
    layer->setKeypadEnabled(true);
    EventDispatcher& d = EventDispatcher::instance();
    d.dispatchKey(KeyCode::Back, true);
    d.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(layer->log, Lines{});
    scene->addChild(layer);
    d.dispatchKey(KeyCode::Back, true);
    d.dispatchKey(KeyCode::Back, false);
    d.dispatchKey(KeyCode::Enter, false);
    // The 6 is the integer value of KeyCode::Back. Pressing and releasing Back leaves these two
    // lines, and releasing Enter adds none.
    EXPECT_EQ(layer->log, (Lines{"pressed:6", "back"}));
    layer->log.clear();
    layer->setKeypadEnabled(false);
    d.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(layer->log, Lines{});
}

TEST_F(LayerInputTest, AccelerometerSwitchTurnsTheDeviceOnAndDeliversReadings) {
    RecordingLayer* layer = addLayer();
    EXPECT_FALSE(Accelerometer::instance().isEnabled());
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(1.0 / 30);
    EXPECT_TRUE(Accelerometer::instance().isEnabled());
    EXPECT_DOUBLE_EQ(Accelerometer::instance().getInterval(), 1.0 / 30);
    Accelerometer::instance().deliver({0.5, 0, -1, 0});
    EXPECT_EQ(layer->log, Lines{"tilt:50"});
    layer->setAccelerometerEnabled(false);
    Accelerometer::instance().deliver({0.5, 0, -1, 0});
    // The same reading was sent again after the switch went off. The log still holds a single
    // line, so the second one was not delivered.
    EXPECT_EQ(layer->log, Lines{"tilt:50"});
}

TEST_F(LayerInputTest, DestroyedLayerLeavesNoListenerBehind) {
    // The dispatcher is shared and may already hold listeners, so the test compares against this
    // count and not against zero.
    size_t before = EventDispatcher::instance().getListenerCount();
    RecordingLayer* layer = addLayer();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    // One listener for each of the three switches: touch, keypad and accelerometer.
    EXPECT_EQ(EventDispatcher::instance().getListenerCount(), before + 3);
    // Drops the reference that create() left in the pool, so the scene is the last owner and
    // removeFromParent destroys the layer. The layer pointer must not be used after that.
    AutoreleasePool::instance().drain();
    layer->removeFromParent();
    EXPECT_EQ(EventDispatcher::instance().getListenerCount(), before);
    // A listener left behind would now call into a destroyed layer. There is nothing to compare;
    // getting through both dispatches is the check.
    tap(1);
    EventDispatcher::instance().dispatchKey(KeyCode::Back, false);
}

}  // namespace
