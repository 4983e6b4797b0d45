// Shared fixture of the UI and dialog tests: a fresh director with a 640 x 1136 design area
// shown 1:1, a temporary package of generated pictures, a settings file of its own and a
// recording host bridge; a layer that counts the touches getting through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace gameuitest {

using gametest::kFrame;

class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = gametest::makeTempDir("morvane-ui");
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root / "package");
        std::filesystem::create_directories(root / "writable");

        bridge = gametest::openWorld({engine::Size(640, 1136), 1.0f, root / "package", root / "writable"});

        scene = gametest::runEmptyScene();
    }

    void TearDown() override {
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(root);
    }

    // A picture of w x h pixels in the package (sub-folders made as needed).
    void addPicture(const std::string& name, int w, int h, uint32_t rgba = 0xff8040ff) {
        gametest::addPicture(root / "package", name, w, h, rgba);
    }
    // A file that is not a picture at all under a picture's name.
    void addBrokenPicture(const std::string& name) {
        std::ofstream(root / "package" / name) << "this is not a png";
    }

    void step(int frames = 1) { gametest::stepFrames(frames); }

    // Host methods called so far, by name, in order.
    std::vector<std::string> hostMethods() const { return gametest::hostMethods(*bridge); }

    // A tap at design point p (view y runs down from the top of the 1136-high frame).
    static engine::TouchInput at(int id, float x, float y) { return gametest::touchAt(id, x, y, 1136); }
    static void tap(float x, float y, int id = 1) { gametest::tap(x, y, 1136, id); }

    std::filesystem::path root;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::Scene* scene = nullptr;
};

// A full-window layer below the layer under test that counts the touches reaching it.
class BehindLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(BehindLayer)
    bool init() override {
        if (!engine::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

}  // namespace gameuitest
