// Screenshots through a real headless GL context: saved files, and failures reported as
// failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameUiTestSupport.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "game/ui/TQUtilities.h"

namespace {

using gameuitest::GameUiTest;

// Saves pictures of the window through a real GL context and checks both the files and what the
// callback reports. The context and renderer are made once for the suite, while each test gets a
// new world and is given the shared renderer. A save ends in two stages: a worker writes the file,
// then the result arrives with a frame on the main thread. The tests therefore go through finish()
// before they read the outcome stored here.
struct Outcome {
    int calls = 0;
    bool succeeded = false;
    std::string path;
};

class ScreenshotTest : public GameUiTest {
protected:
    static void SetUpTestSuite() {
        // The suite takes over ownership from the smart pointer; TearDownTestSuite deletes the
        // context.
        context = engine::HeadlessGLContext::create(64, 64).release();
        if (context) {
            renderer = new engine::Renderer();
            if (!renderer->init()) {
                // A renderer that failed to start is dropped, so that the null check in SetUp
                // stops each test with a clear message.
                delete renderer;
                renderer = nullptr;
            }
        }
    }
    static void TearDownTestSuite() {
        // The renderer goes before the context it was set up in. Deleting null is harmless, so a
        // failed setup needs no special case.
        delete renderer;
        renderer = nullptr;
        delete context;
        context = nullptr;
    }
    void SetUp() override {
        GameUiTest::SetUp();
        ASSERT_NE(renderer, nullptr) << "no headless GL ES 2 context";
        context->makeCurrent();
        // A small window keeps the pictures small.
        engine::Director::instance().setDesignResolutionSize(80, 120, engine::ResolutionPolicy::ShowAll);
        engine::Director::instance().setRenderer(renderer);
    }
    TQUtilities::ScreenshotCallback recorder() {
        // The callback writes into the fixture, so it has to be delivered before the test object
        // goes away.
        return [this](bool ok, const std::string& path) {
            ++outcome.calls;
            outcome.succeeded = ok;
            outcome.path = path;
        };
    }
    // Lets the worker finish and delivers the completion on the main thread.
    void finish() {
        // The order matters: the step can only deliver a result that the worker has finished.
        engine::RenderTexture::waitForPendingSaves();
        step();
    }

    static engine::HeadlessGLContext* context;
    static engine::Renderer* renderer;
    Outcome outcome;
};

engine::HeadlessGLContext* ScreenshotTest::context = nullptr;
engine::Renderer* ScreenshotTest::renderer = nullptr;

TEST_F(ScreenshotTest, NodesAreDrawnIntoAWindowSizedPng) {
    engine::LayerColor* red = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 40, 120);
    scene->addChild(red);
    std::vector<engine::Node*> nodes{red};
    EXPECT_TRUE(TQUtilities::saveScreenToFile("shot.png", &nodes, recorder()));
    EXPECT_EQ(outcome.calls, 0);  // only once the file is written
    finish();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(std::filesystem::path(outcome.path), root / "writable" / "shot.png");
    engine::Image image = engine::Image::loadFile(outcome.path);
    ASSERT_EQ(image.width(), 80);
    ASSERT_EQ(image.height(), 120);
    // Pixels are packed as RGBA with red in the highest byte and alpha in the lowest, so opaque
    // red is 0xff0000ff and the mask 0xff below picks out alpha. The red layer covers x from 0 to
    // 39 of 80.
    EXPECT_EQ(image.pixelAt(10, 60), 0xff0000ffu);  // the red half
    EXPECT_EQ(image.pixelAt(70, 60) & 0xffu, 0u);   // the rest stays transparent
}

TEST_F(ScreenshotTest, NoNodesStillSavesAWindowSizedPicture) {
    EXPECT_TRUE(TQUtilities::saveScreenToFile("empty.png", nullptr, recorder()));
    finish();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.succeeded);
    engine::Image image = engine::Image::loadFile(outcome.path);
    EXPECT_EQ(image.width(), 80);
    EXPECT_EQ(image.height(), 120);
}

TEST_F(ScreenshotTest, AFailedWriteIsReportedAsFailed) {
    // A plain file where the writable directory should be: nothing can be written there.
    std::ofstream(root / "blocker") << "x";
    // A path that runs through a plain file cannot be opened for writing, whatever rights the test
    // runs with.
    engine::FileUtils::instance().setWritablePath((root / "blocker").string() + "/");
    TQUtilities::saveScreenToFile("shot.png", nullptr, recorder());
    finish();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(std::filesystem::exists(outcome.path));
}

TEST_F(ScreenshotTest, RefusedSavesAreReportedAsFailedOnTheMainThread) {
    EXPECT_FALSE(TQUtilities::saveScreenToFile("../escape.png", nullptr, recorder()));
    // Even a refusal found at once is not reported from inside the call; callers can count on the
    // callback coming later, with a frame.
    EXPECT_EQ(outcome.calls, 0);
    step();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);

    engine::Director::instance().setRenderer(nullptr);
    // Clears the result of the first refusal, so that the count of 1 below belongs to this save.
    outcome = Outcome();
    EXPECT_FALSE(TQUtilities::saveScreenToFile("later.png", nullptr, recorder()));
    finish();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(std::filesystem::exists(root / "writable" / "later.png"));

    EXPECT_FALSE(TQUtilities::saveScreenToFile(nullptr, nullptr, nullptr));  // no callback: no crash
    step();
}

}  // namespace
