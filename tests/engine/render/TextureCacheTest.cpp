// The texture cache: one texture per path, failures, purging of unused textures only, and
// pictures served from atlas pages.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/headless/HeadlessGLContext.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

#include <chrono>
#include <thread>

using namespace engine;
using enginetest::TempDir;
namespace fs = std::filesystem;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureCache::instance().removeAllTextures();
        ASSERT_TRUE(Image(3, 2, packRgba(1, 2, 3, 255)).savePng(dir.file("a.png")));
        ASSERT_TRUE(Image(4, 4, packRgba(9, 8, 7, 255)).savePng(dir.file("b.png")));
    }
    void TearDown() override {
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
    }
    TempDir dir;
    TextureCache& cache = TextureCache::instance();
};

TEST_F(TextureCacheTest, SharesOneTexturePerPath) {
    Texture2D* first = cache.addImage(dir.file("a.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 3);
    EXPECT_EQ(first->getPixelsHigh(), 2);
    EXPECT_EQ(cache.addImage(dir.file("a.png")), first);
    EXPECT_EQ(cache.getTextureForKey(dir.file("a.png")), first);
    EXPECT_NE(cache.addImage(dir.file("b.png")), first);
    EXPECT_EQ(cache.getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, MissingAndUndecodableFilesGiveNullAndCacheNothing) {
    std::FILE* junk = std::fopen(dir.file("junk.png").c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\nnot really", junk);
    std::fclose(junk);
    LogCapture log;
    EXPECT_EQ(cache.addImage(dir.file("nothing.png")), nullptr);
    EXPECT_TRUE(log.contains("nothing.png"));
    EXPECT_EQ(cache.addImage(dir.file("junk.png")), nullptr);
    EXPECT_TRUE(log.contains("junk.png"));
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere) {
    RefPtr<Texture2D> held = cache.addImage(dir.file("a.png"));
    cache.addImage(dir.file("b.png"));
    cache.addImage(Image(2, 2, packRgba(0, 0, 0, 255)), "generated");
    AutoreleasePool::instance().drain();

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey(dir.file("a.png")), held.get());
    EXPECT_EQ(cache.getTextureForKey("generated"), nullptr);

    // Removal drops only the cache's hold: the holder keeps a working texture.
    cache.removeTexture(held.get());
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(held->referenceCount(), 1u);
    EXPECT_NE(cache.addImage(dir.file("a.png")), held.get()) << "a removed path decodes anew";
}

TEST_F(TextureCacheTest, KeyedImagesAndRemovalByKey) {
    Texture2D* generated = cache.addImage(Image(2, 2, packRgba(5, 5, 5, 255)), "label:1");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(cache.addImage(Image(8, 8, packRgba(0, 0, 0, 255)), "label:1"), generated)
        << "an existing key is kept";
    EXPECT_EQ(cache.getKeyForTexture(generated), "label:1");
    cache.removeTextureForKey("label:1");
    EXPECT_EQ(cache.getTextureForKey("label:1"), nullptr);
    LogCapture log;
    EXPECT_EQ(cache.addImage(Image(), "empty"), nullptr);
    EXPECT_TRUE(log.contains("empty"));
}

TEST_F(TextureCacheTest, PackageNamesResolveToTheSameTextureAsTheirFullPath) {
    FileUtils& files = FileUtils::instance();
    std::string previousRoot = files.getPackageRoot();
    files.setPackageRoot(dir.path());
    Texture2D* byName = cache.addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getSourceName(), "a.png") << "the name a picture was asked for is kept";
    EXPECT_EQ(cache.addImage(dir.file("a.png")), byName);
    EXPECT_EQ(cache.getTextureForKey("a.png"), byName);
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.getTextureCount(), 0u);
    files.setPackageRoot(previousRoot);
}

// A package with one atlas page holding two pictures (each also present as its own file).
class TextureCacheAtlasTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        previousRoot = FileUtils::instance().getPackageRoot();
        FileUtils::instance().setPackageRoot(dir.path());
        Image page(8, 4, packRgba(0, 0, 0, 255));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) page.setPixel(1 + x, 1 + y, packRgba(200, 0, 0, 255));
        ASSERT_TRUE(fs::create_directories(dir.file("atlas")));
        ASSERT_TRUE(page.savePng(dir.file("atlas/p-0.png")));
        ASSERT_TRUE(fs::create_directories(dir.file("ui")));
        ASSERT_TRUE(Image(3, 2, packRgba(200, 0, 0, 255)).savePng(dir.file("ui/red.png")));
        ASSERT_TRUE(Image(2, 2, packRgba(0, 0, 200, 255)).savePng(dir.file("ui/blue.png")));
        writeIndex("# picture page x y width height\n"
                   "ui/red.png atlas/p-0.png 1 1 3 2\n"
                   "ui/blue.png atlas/p-0.png 5 1 2 2\n");
    }
    void TearDown() override {
        TextureCacheTest::TearDown();
        FileUtils::instance().setPackageRoot(previousRoot);
    }
    void writeIndex(const std::string& text) {
        std::FILE* file = std::fopen(dir.file("atlas/index.txt").c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        cache.reloadAtlasIndex();
    }
    std::string previousRoot;
};

TEST_F(TextureCacheAtlasTest, PackedPicturesAreRegionsOfOneDecodedPage) {
    Texture2D* red = cache.addImage("ui/red.png");
    Texture2D* blue = cache.addImage(dir.file("ui/blue.png"));  // a full path finds it too
    ASSERT_TRUE(red && blue);
    EXPECT_TRUE(red->isRegion());
    EXPECT_EQ(red->getPixelsWide(), 3);
    EXPECT_EQ(red->getPixelsHigh(), 2);
    EXPECT_EQ(red->getSourceName(), "ui/red.png");
    EXPECT_EQ(red->getDrawTexture(), blue->getDrawTexture()) << "one page for both";
    EXPECT_EQ(cache.getAtlasPageCount(), 1u);
    EXPECT_FLOAT_EQ(red->getRegionOffset().x, 1.0f / 8);
    EXPECT_FLOAT_EQ(red->getRegionScale().y, 2.0f / 4);
    EXPECT_EQ(cache.addImage("ui/red.png"), red);
    // A picture outside the index loads alone.
    ASSERT_TRUE(Image(1, 1, 0u).savePng(dir.file("ui/alone.png")));
    Texture2D* alone = cache.addImage("ui/alone.png");
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->isRegion());
}

// A texel of a texture in the current context, read through a framebuffer.
static uint32_t texelOf(Texture2D& texture, int x, int y) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.bindableName(), 0);
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return packRgba(rgba[0], rgba[1], rgba[2], rgba[3]);
}

TEST_F(TextureCacheAtlasTest, WaitingPicturesLoadOnASharingContextOfAnotherThread) {
    // Contexts of its own: what it uploads must not land in the other tests' context.
    std::unique_ptr<HeadlessGLContext> drawing = HeadlessGLContext::create(8, 8);
    ASSERT_NE(drawing, nullptr);
    Texture2D* red = cache.addImage("ui/red.png");
    ASSERT_TRUE(Image(2, 1, packRgba(0, 200, 0, 255)).savePng(dir.file("ui/alone.png")));
    Texture2D* alone = cache.addImage("ui/alone.png");
    ASSERT_TRUE(red && alone);
    std::vector<RefPtr<Texture2D>> waiting = cache.getTexturesWaitingForUpload();
    ASSERT_EQ(waiting.size(), 2u) << "the page and the lone picture, not the region";
    std::thread loader([&drawing, &waiting] {
        std::unique_ptr<HeadlessGLContext> sharing = HeadlessGLContext::createSharing(*drawing);
        if (!sharing || !sharing->makeCurrent()) {
            ADD_FAILURE() << "no sharing context";
            return;
        }
        for (const RefPtr<Texture2D>& texture : waiting) texture->bindableName();
        sharing->swapBuffers();
    });
    loader.join();
    EXPECT_TRUE(cache.getTexturesWaitingForUpload().empty());
    ASSERT_TRUE(drawing->makeCurrent());
    EXPECT_TRUE(red->isUploaded());
    EXPECT_EQ(texelOf(*red->getDrawTexture(), 1, 1), packRgba(200, 0, 0, 255));
    EXPECT_EQ(texelOf(*alone, 1, 0), packRgba(0, 200, 0, 255));
    // Freed while their own context is current, before it goes.
    waiting.clear();
    cache.removeAllTextures();
    AutoreleasePool::instance().drain();
    drawing.reset();
    enginetest::sharedRenderer();
}

TEST_F(TextureCacheAtlasTest, UnusedPagesGoWithTheirLastPicture) {
    RefPtr<Texture2D> red = cache.addImage("ui/red.png");
    cache.addImage("ui/blue.png");
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getAtlasPageCount(), 1u) << "red still holds the page";
    red = nullptr;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(cache.getAtlasPageCount(), 0u);
}

TEST_F(TextureCacheAtlasTest, BadIndexLinesAndMissingPagesFallBackToTheFiles) {
    LogCapture log;
    writeIndex("ui/red.png atlas/p-0.png 1 1 three 2\n"
               "ui/blue.png atlas/missing.png 5 1 2 2\n");
    Texture2D* red = cache.addImage("ui/red.png");
    Texture2D* blue = cache.addImage("ui/blue.png");
    ASSERT_TRUE(red && blue);
    EXPECT_FALSE(red->isRegion());
    EXPECT_FALSE(blue->isRegion());
    EXPECT_EQ(blue->getPixelsWide(), 2);
    EXPECT_TRUE(log.contains("malformed"));
    EXPECT_TRUE(log.contains("missing.png"));
    // A spot outside its page is refused the same way.
    cache.removeAllTextures();
    writeIndex("ui/red.png atlas/p-0.png 6 3 3 2\n");
    Texture2D* outside = cache.addImage("ui/red.png");
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(outside->isRegion());
}

// Loading ahead: pictures decoded on the worker become uploaded textures within the frame
// budget; a scene asking first takes the same picture; unclaimed ones outlive purges for a
// while, claimed ones follow the usual rule.
TEST_F(TextureCacheTest, PreloadedPicturesAreTheTexturesScenesGetLater) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(dir.file("p" + std::to_string(i) + ".png"));
        ASSERT_TRUE(Image(8 + i, 8, packRgba(200, 100, 50, 128)).savePng(names.back()));
    }
    LogCapture log;
    std::vector<std::string> asked = names;
    asked.push_back(dir.file("absent.png"));
    cache.preloadImages(asked);
    EXPECT_TRUE(log.contains("absent.png"));
    // A scene asks for the last one before its turn: it gets it now, decoded once.
    Texture2D* early = cache.addImage(names.back());
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getPixelsWide(), 19);

    cache.finishPreloads();
    EXPECT_EQ(cache.getPreloadPendingCount(), 0u);
    EXPECT_EQ(cache.getTextureCount(), names.size());
    EXPECT_EQ(cache.addImage(names.back()), early);
    Texture2D* first = cache.getTextureForKey(names[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isUploaded()) << "uploaded ahead, not at its first draw";
    cache.preloadImages({});  // a later batch with nothing new

    // Nobody but the cache holds them: the claimed one goes, the others wait for their scene.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cache.addImage(names[1]), cache.getTextureForKey(names[1]));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(names[1]), nullptr);
    EXPECT_EQ(cache.getTextureForKey(names.back()), nullptr);
    EXPECT_NE(cache.getTextureForKey(names[2]), nullptr);
    // One later batch keeps it (the one above); the next ends the hold, unless it names the
    // picture again.
    cache.preloadImages({names[3]});
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(names[2]), nullptr);
    EXPECT_NE(cache.getTextureForKey(names[3]), nullptr) << "named again: held again";
    cache.preloadImages({});
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey(names[3]), nullptr);
    cache.preloadImages({});
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, UploadsStopAtTheBudget) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back(dir.file("u" + std::to_string(i) + ".png"));
        ASSERT_TRUE(Image(64, 64, packRgba(10, 20, 30, 255)).savePng(names.back()));
    }
    cache.preloadImages(names);
    // Let the worker decode everything, then upload with no time to spare: one per call.
    while (true) {
        cache.uploadPreloaded(-1);
        if (cache.getTextureCount() > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(cache.getTextureCount(), 1u);
    cache.finishPreloads();
    EXPECT_EQ(cache.getTextureCount(), names.size());
}

// A scene that enters asks for what the scene leaving still holds: nothing is decoded again,
// and the purge after the change keeps it for the newcomer (a packed picture: its page).
TEST_F(TextureCacheAtlasTest, LoadingAheadWhatIsLoadedKeepsItThroughThePurge) {
    ASSERT_TRUE(Image(3, 3, 0u).savePng(dir.file("ui/alone.png")));
    // What the scene leaving holds, what the next one asks for.
    const std::pair<const char*, const char*> cases[] = {
        {"ui/alone.png", "ui/alone.png"}, {"ui/red.png", "ui/red.png"}, {"ui/blue.png", "ui/red.png"}};
    for (const auto& [held, name] : cases) {
        SCOPED_TRACE(std::string(held) + " then " + name);
        cache.removeAllTextures();
        RefPtr<Texture2D> leaving = cache.addImage(held);
        ASSERT_NE(leaving, nullptr);
        const Texture2D* drawn = leaving->getDrawTexture();
        AutoreleasePool::instance().drain();
        cache.preloadImages({name});
        EXPECT_EQ(cache.getPreloadPendingCount(), 0u);
        leaving = nullptr;
        cache.removeUnusedTextures();
        const bool packed = std::string(name) != "ui/alone.png";
        EXPECT_EQ(packed ? cache.getAtlasPageCount() : cache.getTextureCount(), 1u) << "kept through the purge";
        Texture2D* again = cache.addImage(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getDrawTexture(), drawn);
        // Claimed, it follows the usual rule again.
        AutoreleasePool::instance().drain();
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.getTextureCount(), 0u);
        EXPECT_EQ(cache.getAtlasPageCount(), 0u);
    }
}

TEST_F(TextureCacheAtlasTest, LoadingAPackedPictureAheadLoadsItsPageOnce) {
    cache.preloadImages({"ui/red.png", "ui/blue.png"});
    cache.finishPreloads();
    EXPECT_EQ(cache.getTextureCount(), 1u) << "one page, not two pictures";
    Texture2D* red = cache.addImage("ui/red.png");
    Texture2D* blue = cache.addImage("ui/blue.png");
    ASSERT_TRUE(red && blue);
    EXPECT_TRUE(red->isRegion());
    EXPECT_EQ(red->getDrawTexture(), blue->getDrawTexture());
    EXPECT_EQ(cache.getAtlasPageCount(), 1u);
    EXPECT_EQ(cache.getTextureCount(), 2u) << "the page moved from the loaded-ahead textures to the pages";
    // Loading ahead again finds the page loaded.
    cache.preloadImages({"ui/red.png"});
    EXPECT_EQ(cache.getPreloadPendingCount(), 0u);
}

// Every way a picture reaches the cache (asked for, loaded ahead, asked for while loading
// ahead, as a page of packed pictures) decodes its file once; only a picture released and
// needed again decodes anew, and that is counted.
TEST_F(TextureCacheAtlasTest, EachPictureIsDecodedOnceWhileItIsCached) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    for (const char* name : {"ui/c.png", "ui/d.png", "ui/e.png"})
        ASSERT_TRUE(Image(5, 5, packRgba(1, 1, 1, 255)).savePng(dir.file(name)));
    cache.preloadImages({"ui/red.png", "ui/c.png", "ui/d.png"});
    RefPtr<Texture2D> d = cache.addImage("ui/d.png");  // before, during or after its decode
    RefPtr<Texture2D> blue = cache.addImage("ui/blue.png");
    cache.finishPreloads();
    RefPtr<Texture2D> red = cache.addImage("ui/red.png");
    RefPtr<Texture2D> c = cache.addImage("ui/c.png");
    RefPtr<Texture2D> e = cache.addImage("ui/e.png");
    cache.preloadImages({"ui/c.png", "ui/e.png", "ui/blue.png"});
    cache.finishPreloads();
    ASSERT_TRUE(d && blue && red && c && e);
    struct Case {
        const char* name;
        unsigned decodes;
    };
    for (const Case& expected : {Case{"atlas/p-0.png", 1}, Case{"ui/red.png", 0}, Case{"ui/blue.png", 0},
                                 Case{"ui/c.png", 1}, Case{"ui/d.png", 1}, Case{"ui/e.png", 1}})
        EXPECT_EQ(cache.getDecodeCount(expected.name), expected.decodes) << expected.name;
    EXPECT_EQ(cache.getResidentBytes(), size_t(8 * 4 + 3 * 5 * 5) * 4) << "the page and the three loose pictures";

    // Released and asked for again: a second decode, and it shows in the count.
    LogCapture log;
    d = nullptr;
    AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_TRUE(log.contains("pages stay"));
    ASSERT_NE(cache.addImage("ui/d.png"), nullptr);
    EXPECT_EQ(cache.getDecodeCount(dir.file("ui/d.png")), 2u);
    EXPECT_TRUE(log.contains("decoded again"));
}
