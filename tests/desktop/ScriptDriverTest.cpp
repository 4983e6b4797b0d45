// The driver's command semantics on a director without drawing: simulated frames, touches
// in design units, expectations and the failure message naming the line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "desktop/NativeCalls.h"
#include "desktop/host/HostStandIn.h"
#include "desktop/script/ScriptDriver.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"

namespace desktoptest {

// Records what reaches it in design units.
class Pad : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(Pad)
    bool init() override {
        if (!Layer::init()) return false;
        // Touch and key events reach the handlers below only once the layer has asked for them.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        events.push_back("began " + point(touch));
        // Claims the touch; a one-by-one listener that answers false here would get neither its
        // moves nor its end.
        return true;
    }
    // Only counted, since one drag sends many moves and the tests care about their number.
    void onTouchMoved(engine::Touch*, engine::Event*) override { ++moves; }
    void onTouchEnded(engine::Touch* touch, engine::Event*) override { events.push_back("ended " + point(touch)); }
    void keyBackClicked() override { events.push_back("back"); }

    std::vector<std::string> events;
    int moves = 0;

private:
    static std::string point(engine::Touch* touch) {
        // Rounds to the nearest unit, so a small float error from converting to frame pixels and
        // back still reads as "100,200".
        return std::to_string(int(std::lround(touch->getLocation().x))) + "," +
               std::to_string(int(std::lround(touch->getLocation().y)));
    }
};

}  // namespace desktoptest

namespace {

// Gives the driver a real director to step, but merely notes screenshots, background changes and
// tilt, so a test can compare what the script asked for. Frames are counted, which turns waiting
// times into exact numbers.
class FakeTarget : public desktop::ScriptTarget {
public:
    void stepFrame() override {
        ++frames;
        engine::Director::instance().step(desktop::ScriptDriver::kFrameSeconds);
        // The host's clock moves by the same step as the director's, so both agree on how much
        // time has passed.
        if (host_) host_->advance(desktop::ScriptDriver::kFrameSeconds);
    }
    bool screenshot(const std::string& path, std::string*) override {
        shots.push_back(path);
        return true;
    }
    void enterBackground() override { events.push_back("background"); }
    void enterForeground() override { events.push_back("foreground"); }
    void setTilt(const engine::Acceleration& reading) override { tilt = reading; }
    desktop::HostStandIn* host() override { return host_; }

    desktop::HostStandIn* host_ = nullptr;
    int frames = 0;
    std::vector<std::string> shots, events;
    engine::Acceleration tilt;
};

class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director& director = engine::Director::instance();
        // The director is shared by the whole process, so what an earlier test left in it is
        // dropped before the sizes and the scene are set.
        director.reset();
        // Frame twice the design size: design units must be converted, not passed through.
        director.setFrameSize(engine::Size(640, 960));
        // Both sizes have the same proportions, so the scale is exactly 2 with no borders: design
        // point (100, 200) lies 200 and 400 pixels from the frame's edges.
        director.setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        pad = desktoptest::Pad::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(pad);
        director.runWithScene(scene);
        // Stepped on the director directly, so the scene has had a frame while target.frames still
        // stands at 0.
        director.step(desktop::ScriptDriver::kFrameSeconds);
        // The path is switched before the keys are removed, so the clearing applies to the test's
        // own file.
        engine::SettingsStore::instance().setFilePath(::testing::TempDir() + "driver-settings.txt");
        engine::SettingsStore::instance().removeAllKeys();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        desktop::NativeCalls::instance().clear();
    }

    // Parses and runs a script with a new driver each time. The target, the pad, the director and
    // the settings carry over between calls, so frame counts and recorded events add up within one
    // test.
    desktop::ScriptOutcome play(const std::string& text) {
        desktop::Script script;
        std::vector<desktop::ScriptError> errors = desktop::parseScript(text, "d.script", &script);
        EXPECT_TRUE(errors.empty());
        desktop::ScriptDriver driver(target);
        return driver.run(script);
    }

    FakeTarget target;
    desktoptest::Pad* pad = nullptr;
};

TEST_F(ScriptDriverTest, WaitsWholeFramesOfTheSimulatedClock) {
    EXPECT_TRUE(play("wait 1\nwait 0.5\nwait 0\nwait 0.008\nwait 0.009\n").passed);
    // At 60 frames a second, waits round to the nearest frame: 0.008 s is 0.48 of a frame and
    // gives none, while 0.009 s is 0.54 and gives one.
    EXPECT_EQ(target.frames, 60 + 30 + 0 + 0 + 1);
}

TEST_F(ScriptDriverTest, TapsAndDragsInDesignUnits) {
    ASSERT_TRUE(play("tap 100 200\n").passed);
    EXPECT_EQ(pad->events, (std::vector<std::string>{"began 100,200", "ended 100,200"}));
    EXPECT_EQ(target.frames, 2);  // down, one frame, up, one frame

    // The pad still holds the two events of the tap, which would otherwise come first in the list
    // compared below.
    pad->events.clear();
    ASSERT_TRUE(play("drag 10 20 70 80 0.5\n").passed);
    EXPECT_EQ(pad->events, (std::vector<std::string>{"began 10,20", "ended 70,80"}));
    // Half a second at 60 frames a second gives one move per frame.
    EXPECT_EQ(pad->moves, 30);
}

TEST_F(ScriptDriverTest, TapsTheCentreOfTheTopmostMatch) {
    pad->setTag(5);
    pad->setContentSize(engine::Size(40, 60));
    pad->setPosition(100, 100);
    ASSERT_TRUE(play("tap-node tag=5\n").passed);
    ASSERT_FALSE(pad->events.empty());
    // The box reaches from (100, 100) to (140, 160), so its centre is at (120, 130).
    EXPECT_EQ(pad->events[0], "began 120,130");
}

TEST_F(ScriptDriverTest, KeysBackgroundAndTilt) {
    ASSERT_TRUE(play("key back\nbackground\nforeground\ntilt 0.5 -0.25 -0.8\n").passed);
    EXPECT_EQ(pad->events, std::vector<std::string>{"back"});
    EXPECT_EQ(target.events, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_DOUBLE_EQ(target.tilt.x, 0.5);
    EXPECT_DOUBLE_EQ(target.tilt.y, -0.25);
}

// Settings are compared as text whatever their type: the number 50 matches "50" and the flag
// matches "false". After the passing script, each table entry pairs one failing command with a
// part of the message it must produce.
TEST_F(ScriptDriverTest, ChecksScenesNodesAndSettings) {
    engine::SettingsStore::instance().setIntegerForKey("coins", 50);
    engine::SettingsStore::instance().setBoolForKey("music", false);
    EXPECT_TRUE(play("expect-scene desktoptest::Pad\nexpect-node class=desktoptest::Pad\n"
                     "expect-no-node tag=99\nexpect-setting coins 50\nexpect-setting music false\n")
                    .passed);

    struct Case {
        const char* line;
        const char* reason;
    };
    const Case failures[] = {
        {"expect-scene Other", "expected a scene with a Other, found running scene Scene with children [desktoptest::Pad]"},
        {"expect-node tag=99", "no visible node matches tag=99"},
        {"expect-no-node class=desktoptest::Pad", "1 visible node(s) match class=desktoptest::Pad"},
        {"expect-setting coins 40", "the setting \"coins\" is \"50\", expected \"40\""},
        {"expect-setting gems 1", "the setting \"gems\" is missing"},
        {"tap-node tag=99", "no visible node matches tag=99"},
        {"call Nobody.home 1", "no native function \"Nobody.home\" is registered"},
        {"expect-host-call loadAD", "no host stand-in"},
    };
    for (const Case& c : failures) {
        // The failing command sits between two waits, which gives it line number 2 and leaves a
        // command after it that must not run.
        desktop::ScriptOutcome outcome = play(std::string("wait 0\n") + c.line + "\nwait 1\n");
        EXPECT_FALSE(outcome.passed) << c.line;
        // The failing command is counted as well: the first wait makes 1 and the failure makes 2.
        EXPECT_EQ(outcome.commandsRun, 2) << c.line;  // stops at the failing line
        // A search limited to position 0 tests the start of the message, for example "d.script:2:
        // expect-setting gems 1: ".
        EXPECT_EQ(outcome.message.rfind(std::string("d.script:2: ") + c.line + ": ", 0), 0u) << outcome.message;
        EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
    }
}

TEST_F(ScriptDriverTest, CallsNativesAndChecksHostCalls) {
    std::vector<std::string> received;
    // A native reports refusal through its returned text, and an empty string means success. The
    // arguments arrive as strings, so the 3 in the script is received as "3".
    desktop::NativeCalls::instance().add("PubShareService.pictureDidSave", [&](const std::vector<std::string>& args) {
        received = args;
        return args.size() == 1 ? std::string() : std::string("takes one int");
    });
    engine::DesktopJavaBridge bridge;
    desktop::HostStandIn host(bridge, {});
    // Points at a local host, so the target may be stepped only while this test body is running.
    target.host_ = &host;
    // Made before the script starts; the record is kept by the host, so a later check in a script
    // still finds it.
    bridge.callStaticVoid(desktop::HostStandIn::kClassPath, "showAD", "(Z)V", {true});

    EXPECT_TRUE(play("call PubShareService.pictureDidSave 3\nexpect-host-call showAD true\n").passed);
    EXPECT_EQ(received, std::vector<std::string>{"3"});
    // The check in the first script consumed the only showAD call. A new driver does not bring it
    // back, because the record belongs to the host.
    desktop::ScriptOutcome again = play("expect-host-call showAD\n");
    EXPECT_FALSE(again.passed);
    EXPECT_NE(again.message.find("received: none"), std::string::npos) << again.message;
    // Two arguments make the native return its error text, which the driver must pass on in the
    // failure message.
    desktop::ScriptOutcome refused = play("call PubShareService.pictureDidSave 1 2\n");
    EXPECT_NE(refused.message.find("takes one int"), std::string::npos) << refused.message;
}

TEST_F(ScriptDriverTest, StopsWhenTheRunEnds) {
    desktop::ScriptOutcome outcome = play("wait 0.1\nwait 0.1\n");
    ASSERT_TRUE(outcome.passed);
    // Ends the run between two scripts, so the same wait that passed before now fails at its first
    // line.
    engine::Director::instance().end();
    outcome = play("wait 0.1\n");
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.message.find("d.script:1: wait 0.1: the run has ended"), std::string::npos) << outcome.message;
}

TEST_F(ScriptDriverTest, ResolvesOutputPathsAgainstTheWorkingDirectory) {
    const std::string cwd = std::filesystem::current_path().string();
    // A relative path is joined to the working directory of the process, not to the folder of the
    // script.
    EXPECT_EQ(desktop::ScriptDriver::resolveOutputPath("out/a.png"), cwd + "/out/a.png");
    // An absolute path keeps its root, and "x/.." cancels out, leaving /tmp/b.png.
    EXPECT_EQ(desktop::ScriptDriver::resolveOutputPath("/tmp/x/../b.png"), "/tmp/b.png");
}

}  // namespace
