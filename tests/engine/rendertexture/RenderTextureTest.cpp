// Render textures: drawing nodes into the picture, showing it, and saving it as PNG off the
// main thread with the outcome reported on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/FileUtils.h"

using namespace engine;
using enginetest::drawFrame;
using enginetest::pixelNear;
using enginetest::rgbaText;

namespace {

constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kClear = packRgba(0, 0, 0, 0);
constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);

// The picture's pixel at design point (x, y), y up (the picture's rows run top-down).
uint32_t pictureAt(const Image& picture, int x, int y) { return picture.pixelAt(x, picture.height() - 1 - y); }

// A plain block of `rgba`, `size` units square, with its bottom-left at (x, y).
Sprite* block(uint32_t rgba, float x, float y, float size) {
    uint8_t pixel[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    Texture2D* texture = Texture2D::createWithPixels(pixel, 1, 1);
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
    // One picture pixel is 1 / content scale factor units wide.
    sprite->setScale(size * Director::instance().getContentScaleFactor());
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(x, y);
    return sprite;
}

struct SaveOutcome {
    int calls = 0;
    bool succeeded = false;
    std::string path;
    bool onMainThread = false;
};

class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = enginetest::sharedRenderer();
        ASSERT_NE(renderer, nullptr);
        Director::instance().reset();
        MainThreadQueue::instance().clear();
        previousWritable = FileUtils::instance().getWritablePath();
        FileUtils::instance().setWritablePath(dir.path());
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        RenderTexture::waitForPendingSaves();
        MainThreadQueue::instance().clear();
        FileUtils::instance().setWritablePath(previousWritable);
        Director::instance().reset();
        AutoreleasePool::instance().drain();
    }
    RenderTexture::SaveCallback recorder(SaveOutcome& outcome) {
        return [&outcome, this](bool succeeded, const std::string& path) {
            ++outcome.calls;
            outcome.succeeded = succeeded;
            outcome.path = path;
            outcome.onMainThread = std::this_thread::get_id() == mainThread;
        };
    }
    // Lets the workers finish and runs their completions as the next frame would.
    static void finishSaves() {
        RenderTexture::waitForPendingSaves();
        MainThreadQueue::instance().drain();
    }

    Renderer* renderer = nullptr;
    enginetest::TempDir dir;
    std::string previousWritable;
    std::thread::id mainThread;
};

}  // namespace

TEST_F(RenderTextureTest, DrawsNodesWhereTheyAreInTheWorldWithoutClearing) {
    RenderTexture* picture = RenderTexture::create(32, 32);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getRenderTarget()->getPixelsWide(), 32);

    // A fresh picture is transparent, not undefined.
    Image fresh = picture->newImage();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(pictureAt(fresh, 16, 16), kClear);

    // The red block sits inside a moved parent: it must land at its world place (12, 4).
    RefPtr<Node> parent = Node::create();
    parent->setPosition(10, 2);
    Sprite* red = block(kRed, 2, 2, 6);
    parent->addChild(red);
    ASSERT_TRUE(picture->begin(*renderer));
    EXPECT_TRUE(picture->isDrawing());
    picture->visitNode(red);
    picture->end();
    EXPECT_FALSE(picture->isDrawing());

    Image first = picture->newImage();
    EXPECT_EQ(pictureAt(first, 14, 6), kRed) << rgbaText(pictureAt(first, 14, 6));
    EXPECT_EQ(pictureAt(first, 4, 4), kClear) << "the parent's move was not applied";
    EXPECT_EQ(pictureAt(first, 20, 20), kClear);

    // begin() keeps what is there; beginWithClear replaces it.
    RefPtr<Sprite> green = block(kGreen, 20, 20, 6);
    ASSERT_TRUE(picture->begin(*renderer));
    picture->visitNode(green);
    picture->end();
    Image both = picture->newImage();
    EXPECT_EQ(pictureAt(both, 14, 6), kRed);
    EXPECT_EQ(pictureAt(both, 22, 22), kGreen);

    ASSERT_TRUE(picture->beginWithClear(*renderer, 0, 0, 1, 1));
    picture->end();
    Image cleared = picture->newImage();
    EXPECT_EQ(pictureAt(cleared, 14, 6), packRgba(0, 0, 255, 255));
}

TEST_F(RenderTextureTest, PixelSizeFollowsTheContentScaleFactor) {
    Director::instance().setContentScaleFactor(2);
    RenderTexture* picture = RenderTexture::create(16, 10);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getRenderTarget()->getPixelsWide(), 32);
    EXPECT_EQ(picture->getRenderTarget()->getPixelsHigh(), 20);
    // The sprite shows the picture at its design size.
    EXPECT_EQ(picture->getSprite()->getContentSize(), Size(16, 10));

    // Made without a size, it covers the window.
    Director::instance().setDesignResolutionSize(40, 30, ResolutionPolicy::ShowAll);
    RenderTexture* screen = RenderTexture::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getRenderTarget()->getPixelsWide(), 80);
    EXPECT_EQ(screen->getRenderTarget()->getPixelsHigh(), 60);

    // A block at design (4, 4), 2 units wide, covers pixels 8..11.
    RefPtr<Sprite> red = block(kRed, 4, 4, 2);
    ASSERT_TRUE(picture->begin(*renderer));
    picture->visitNode(red);
    picture->end();
    Image image = picture->newImage();
    EXPECT_EQ(pictureAt(image, 9, 9), kRed);
    EXPECT_EQ(pictureAt(image, 11, 11), kRed);
    EXPECT_EQ(pictureAt(image, 13, 13), kClear);
}

TEST_F(RenderTextureTest, RefusesSizesThatMakeNoPicture) {
    LogCapture log;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(1e9f, 10), nullptr);
    EXPECT_TRUE(log.contains("RenderTexture"));
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureTheRightWayUp) {
    RenderTexture* picture = RenderTexture::create(32, 32);
    ASSERT_NE(picture, nullptr);
    // Red in the top half of the picture only.
    RefPtr<Sprite> red = block(kRed, 0, 16, 32);
    ASSERT_TRUE(picture->begin(*renderer));
    picture->visitNode(red);
    picture->end();

    RefPtr<Node> root = Node::create();
    root->addChild(picture);
    picture->setPosition(32, 32);  // the sprite is centred: the picture covers 16..48
    Image frame = drawFrame([&](Renderer& r) { root->visit(r, AffineTransform::identity()); });
    EXPECT_TRUE(pixelNear(frame, 32, 44, kRed));
    EXPECT_TRUE(pixelNear(frame, 32, 20, kBlack));
}

TEST_F(RenderTextureTest, SaveWritesAPngWithAlphaAndReportsOnTheMainThread) {
    RenderTexture* picture = RenderTexture::create(8, 8);
    ASSERT_NE(picture, nullptr);
    // Half-transparent red everywhere, solid green in the bottom-left corner.
    ASSERT_TRUE(picture->beginWithClear(*renderer, 1, 0, 0, 0.5f));
    RefPtr<Sprite> green = block(kGreen, 0, 0, 2);
    picture->visitNode(green);
    picture->end();

    SaveOutcome outcome;
    ASSERT_TRUE(picture->saveToFile("screen.png", true, recorder(outcome)));
    // The completion only ever runs from the main-thread queue.
    RenderTexture::waitForPendingSaves();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(RenderTexture::getPendingSaveCount(), 0u);
    MainThreadQueue::instance().drain();

    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.path, dir.file("screen.png"));

    Image saved = Image::loadFile(outcome.path);
    ASSERT_EQ(saved.width(), 8);
    ASSERT_EQ(saved.height(), 8);
    uint32_t corner = saved.pixelAt(0, 7);  // bottom-left, rows top-down in the file
    EXPECT_EQ(corner, kGreen) << rgbaText(corner);
    uint32_t rest = saved.pixelAt(6, 1);
    EXPECT_NEAR(int(rest >> 24), 255, 2) << rgbaText(rest);  // straight alpha: full red
    EXPECT_NEAR(int(rest & 0xff), 128, 2) << rgbaText(rest);
    EXPECT_FALSE(std::filesystem::exists(outcome.path + ".tmp"));

    // Without alpha the same picture is opaque, as it looks over black.
    SaveOutcome opaque;
    ASSERT_TRUE(picture->saveToFile("opaque.png", false, recorder(opaque)));
    finishSaves();
    ASSERT_TRUE(opaque.succeeded);
    uint32_t flat = Image::loadFile(opaque.path).pixelAt(6, 1);
    EXPECT_NEAR(int(flat >> 24), 128, 2) << rgbaText(flat);
    EXPECT_EQ(flat & 0xff, 255u);
}

TEST_F(RenderTextureTest, SavingTwiceReplacesTheFile) {
    RenderTexture* picture = RenderTexture::create(4, 4);
    ASSERT_NE(picture, nullptr);
    SaveOutcome first, second;
    ASSERT_TRUE(picture->beginWithClear(*renderer, 1, 0, 0, 1));
    picture->end();
    ASSERT_TRUE(picture->saveToFile("again.png", true, recorder(first)));
    ASSERT_TRUE(picture->beginWithClear(*renderer, 0, 1, 0, 1));
    picture->end();
    finishSaves();
    ASSERT_TRUE(picture->saveToFile("again.png", true, recorder(second)));
    finishSaves();
    ASSERT_TRUE(first.succeeded && second.succeeded);
    EXPECT_EQ(Image::loadFile(second.path).pixelAt(1, 1), kGreen);
}

namespace {

// Tells which thread let go of the last reference to it, and of every copy of the
// completion that held one.
struct SaveProbe {
    std::mutex mutex;
    bool destroyed = false;
    bool destroyedOnMain = false;
    int copiesDroppedOffMain = 0;
    std::thread::id mainThread;
};

class ProbeObject : public Ref {
public:
    explicit ProbeObject(std::shared_ptr<SaveProbe> probe) : probe_(std::move(probe)) {}
    ~ProbeObject() override {
        std::lock_guard<std::mutex> lock(probe_->mutex);
        probe_->destroyed = true;
        probe_->destroyedOnMain = std::this_thread::get_id() == probe_->mainThread;
    }

private:
    std::shared_ptr<SaveProbe> probe_;
};

// A completion that keeps a reference-counted object alive, as game code capturing its node
// does. Any copy of it dropped off the main thread could be the one that drops the last
// reference, depending on timing; the probe counts them.
struct KeepingCompletion {
    RefPtr<ProbeObject> kept;
    std::shared_ptr<SaveProbe> probe;
    KeepingCompletion(RefPtr<ProbeObject> k, std::shared_ptr<SaveProbe> p) : kept(std::move(k)), probe(std::move(p)) {}
    KeepingCompletion(const KeepingCompletion&) = default;
    KeepingCompletion(KeepingCompletion&&) = default;
    ~KeepingCompletion() {
        if (!kept || std::this_thread::get_id() == probe->mainThread) return;
        std::lock_guard<std::mutex> lock(probe->mutex);
        ++probe->copiesDroppedOffMain;
    }
    void operator()(bool, const std::string&) const {}
};

}  // namespace

TEST_F(RenderTextureTest, ACompletionsCapturesAreReleasedOnTheMainThread) {
    // Engine objects are not thread-safe beyond their counts: what a save's completion keeps
    // must never be let go on the worker.
    RenderTexture* picture = RenderTexture::create(4, 4);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->beginWithClear(*renderer, 0, 0, 1, 1));
    picture->end();
    auto probe = std::make_shared<SaveProbe>();
    probe->mainThread = mainThread;
    {
        RefPtr<ProbeObject> object(new ProbeObject(probe));
        object->release();  // the RefPtr holds the only reference
        ASSERT_TRUE(picture->saveToFile("probe.png", true, KeepingCompletion(object, probe)));
    }
    finishSaves();
    std::lock_guard<std::mutex> lock(probe->mutex);
    EXPECT_EQ(probe->copiesDroppedOffMain, 0);
    EXPECT_TRUE(probe->destroyed) << "the completion ran and was dropped on the main thread";
    EXPECT_TRUE(probe->destroyedOnMain);
}

namespace {

struct FailureCase {
    const char* label;
    const char* fileName;
    // Makes the writable directory unusable.
    bool unwritableDirectory;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class RenderTextureSaveFailure : public RenderTextureTest, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(RenderTextureSaveFailure, IsReportedAsAFailureAndNeverAsASuccess) {
    const FailureCase& c = GetParam();
    RenderTexture* picture = RenderTexture::create(4, 4);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->beginWithClear(*renderer, 1, 1, 1, 1));
    picture->end();
    if (c.unwritableDirectory) {
        // A directory below a regular file can be neither created nor written, even by root.
        std::ofstream(dir.file("plain-file")) << "x";
        FileUtils::instance().setWritablePath(dir.file("plain-file") + "/data");
    }

    LogCapture log;
    SaveOutcome outcome;
    picture->saveToFile(c.fileName, true, recorder(outcome));
    EXPECT_EQ(outcome.calls, 0) << "the outcome is reported through the main-thread queue";
    finishSaves();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_FALSE(log.lines().empty()) << "a failed save says why";
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "x.png"));
    // Nothing else arrives later.
    finishSaves();
    EXPECT_EQ(outcome.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderTextureSaveFailure,
                         ::testing::Values(FailureCase{"climbing", "../x.png", false},
                                           FailureCase{"subfolder", "sub/x.png", false},
                                           FailureCase{"absolute", "/tmp/x.png", false},
                                           FailureCase{"empty", "", false},
                                           FailureCase{"dots", "..", false},
                                           FailureCase{"unwritable", "x.png", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.label; });

TEST(RenderTextureNames, OnlyPlainFileNamesAreAccepted) {
    EXPECT_TRUE(RenderTexture::isPlainFileName("screen.png"));
    EXPECT_TRUE(RenderTexture::isPlainFileName("shot-2.PNG"));
    EXPECT_FALSE(RenderTexture::isPlainFileName("a/b.png"));
    EXPECT_FALSE(RenderTexture::isPlainFileName("a\\b.png"));
    EXPECT_FALSE(RenderTexture::isPlainFileName(std::string("a\0b.png", 7)));
    EXPECT_FALSE(RenderTexture::isPlainFileName("."));
}
