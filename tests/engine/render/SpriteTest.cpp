// Sprites, sprite frames and frame animations, drawn headless and checked at chosen pixels.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/actions/Animate.h"
#include "engine/actions/ActionComposite.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;
using enginetest::drawFrame;
using enginetest::pixelNear;

namespace {

// Draws sprites into a 64 x 64 frame without a window and checks chosen pixels, content sizes and
// the picture a sprite reports. The fixture writes small PNG files of flat colours to a temporary
// directory, and each test builds nodes from them and compares pixels with the constants below,
// black standing for untouched background. Most tests visit a node tree directly through the
// fixture's helper; the last one goes through the director's own step and draw. The director,
// texture cache and sprite frame cache are shared by the whole process, so they are emptied before
// and after each test. Image rows count down from the top, while frame pixels count up from the
// bottom-left corner.
constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);
constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kBlue = packRgba(0, 0, 255, 255);
constexpr uint32_t kWhite = packRgba(255, 255, 255, 255);

// 16 x 16 in four 8 x 8 quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right.
Image quadrants() {
    // The zero fill is only a starting value, since the loops write every pixel. Row 0 is the top,
    // so (8, 7) is green and (7, 8) is blue.
    Image image(16, 16, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite));
    return image;
}

// Googletest builds a new fixture object for each test, so the directory, the paths and the frame
// list start afresh, while the singletons carry over and have to be cleared by hand.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing needs the shared renderer. A fatal failure in SetUp makes googletest skip the
        // test body, so no test goes on to draw without one.
        ASSERT_NE(enginetest::sharedRenderer(), nullptr);
        // Clears what an earlier test may have left, such as a running scene, a content scale
        // factor or cached frames. A leftover scale factor would change the content sizes the
        // tests compare.
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
        quadFile = dir.file("quadrants.png");
        ASSERT_TRUE(quadrants().savePng(quadFile));
        // Frames 0, 1 and 2 are red, green and blue, in files named frame0.png to frame2.png; the
        // animation tests recognise a frame by that name or by its colour. They are 4 x 4 against
        // the 16 x 16 quadrant picture, so the content size also tells which picture is shown.
        for (int i = 0; i < 3; ++i) {
            const uint32_t colours[] = {kRed, kGreen, kBlue};
            frameFiles.push_back(dir.file("frame" + std::to_string(i) + ".png"));
            ASSERT_TRUE(Image(4, 4, colours[i]).savePng(frameFiles.back()));
        }
    }
    void TearDown() override {
        // Any test may change the director, and the last one leaves a scene running on it, so it
        // is reset along with the caches.
        Director::instance().reset();
        SpriteFrameCache::instance().removeSpriteFrames();
        TextureCache::instance().removeAllTextures();
    }
    // Visits `root` as the director would, into a 64 x 64 frame.
    static Image drawNode(Node* root) {
        // With the identity as parent transform, node coordinates are frame pixels: a root placed
        // at (32, 32) has its anchor in the middle of the frame. The node needs no scene.
        return drawFrame([&](Renderer& r) { root->visit(r, AffineTransform::identity()); });
    }

    enginetest::TempDir dir;
    std::string quadFile;
    std::vector<std::string> frameFiles;
};

}  // namespace

TEST_F(SpriteTest, DrawsThePictureCentredOnItsPosition) {
    Sprite* sprite = Sprite::create(quadFile);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getPictureFile(), quadFile);
    sprite->setPosition(32, 32);
    Image frame = drawNode(sprite);
    // Centred on (32, 32), the 16 x 16 picture covers 24 to 39 on both axes. The frame's y points
    // up, so red, at the top of the image, is found at the high y of 37.
    EXPECT_TRUE(pixelNear(frame, 26, 37, kRed));
    EXPECT_TRUE(pixelNear(frame, 37, 37, kGreen));
    EXPECT_TRUE(pixelNear(frame, 26, 26, kBlue));
    EXPECT_TRUE(pixelNear(frame, 37, 26, kWhite));
    // x = 22 is just left of the picture and y = 42 just above it, so a picture drawn too large or
    // off centre fails here.
    EXPECT_TRUE(pixelNear(frame, 22, 32, kBlack));
    EXPECT_TRUE(pixelNear(frame, 32, 42, kBlack));
}

TEST_F(SpriteTest, ContentScaleFactorScalesContentSize) {
    // Content size is pixels divided by the factor: 16 / 0.5 = 32. The sprite then covers 16 to
    // 47, which puts (18, 45) in its top-left corner and (45, 18) in its bottom-right one.
    Director::instance().setContentScaleFactor(0.5f);
    Sprite* sprite = Sprite::create(quadFile);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    sprite->setPosition(32, 32);
    Image frame = drawNode(sprite);
    EXPECT_TRUE(pixelNear(frame, 18, 45, kRed));
    EXPECT_TRUE(pixelNear(frame, 45, 18, kWhite));
}

// Each transform moves the red top-left quadrant to a known corner.
TEST_F(SpriteTest, FlipsAndRotationMoveThePicture) {
    struct Case {
        const char* name;
        std::function<void(Sprite*)> apply;
        // The frame pixel where red must appear after the transform. The four candidates lie at 26
        // or 37 on each axis, one well inside each quadrant.
        int redX, redY;
    };
    // A clockwise quarter turn takes the top-left corner to the top-right, the same place as a
    // horizontal flip; a half turn takes it to the bottom-right.
    const Case cases[] = {
        {"plain", [](Sprite*) {}, 26, 37},
        {"flip x", [](Sprite* s) { s->setFlippedX(true); }, 37, 37},
        {"flip y", [](Sprite* s) { s->setFlippedY(true); }, 26, 26},
        {"rotate 90 clockwise", [](Sprite* s) { s->setRotation(90); }, 37, 37},
        {"rotate 180", [](Sprite* s) { s->setRotation(180); }, 37, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::create(quadFile);
        sprite->setPosition(32, 32);
        c.apply(sprite);
        Image frame = drawNode(sprite);
        EXPECT_TRUE(pixelNear(frame, c.redX, c.redY, kRed));
        // The picture is square and turns only by multiples of 90 degrees, so its extent stays 16.
        // A 45 degree case would not fit this check.
        EXPECT_EQ(sprite->getBoundingBox().size.width, 16) << "geometry is unchanged";
    }
}

TEST_F(SpriteTest, ColourTintsAndOpacityFades) {
    Sprite* sprite = Sprite::create(quadFile);
    sprite->setPosition(32, 32);
    // The colour multiplies each channel and the opacity then blends over black. White becomes
    // (255, 128, 0), and at 128 / 255 that gives (128, 64, 0); red keeps only its red channel, and
    // blue is multiplied by 0.
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(128);
    Image frame = drawNode(sprite);
    EXPECT_TRUE(pixelNear(frame, 37, 26, packRgba(128, 64, 0, 255))) << "white, tinted and half faded";
    EXPECT_TRUE(pixelNear(frame, 26, 37, packRgba(128, 0, 0, 255)));
    EXPECT_TRUE(pixelNear(frame, 26, 26, kBlack)) << "blue has no orange in it";
}

TEST_F(SpriteTest, TextureRectSelectsARegionAndSetTextureKeepsIt) {
    // The top-right quadrant only.
    Sprite* sprite = Sprite::create(quadFile, Rect(8, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    // Anchored at its corner and left at the origin, the 8 x 8 region scaled by 4 fills 0 to 31.
    // The two samples near opposite corners would show another colour if a neighbouring quadrant
    // were drawn.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(4);
    Image frame = drawNode(sprite);
    EXPECT_TRUE(pixelNear(frame, 3, 3, kGreen));
    EXPECT_TRUE(pixelNear(frame, 28, 28, kGreen));

    // A different picture in the same rectangle: its top-right region shows.
    Image other(16, 16, kBlue);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) other.setPixel(x, y, kWhite);
    std::string otherFile = dir.file("other.png");
    ASSERT_TRUE(other.savePng(otherFile));
    // Passing a texture object swaps the picture but leaves the rectangle alone, unlike the
    // overload taking a file name used further down.
    sprite->setTexture(TextureCache::instance().addImage(otherFile));
    EXPECT_EQ(sprite->getTextureRect(), Rect(8, 0, 8, 8));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getPictureFile(), otherFile);
    frame = drawNode(sprite);
    EXPECT_TRUE(pixelNear(frame, 16, 16, kWhite));

    // By file name the rectangle becomes the whole picture.
    sprite->setTexture(otherFile);
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
}

TEST_F(SpriteTest, RectLargerThanARepeatingPictureTilesIt) {
    // 3 x 2 picture (not a power of two): red, green, blue columns.
    Image stripes(3, 2, 0u);
    for (int y = 0; y < 2; ++y) {
        stripes.setPixel(0, y, kRed);
        stripes.setPixel(1, y, kGreen);
        stripes.setPixel(2, y, kBlue);
    }
    std::string file = dir.file("stripes.png");
    ASSERT_TRUE(stripes.savePng(file));
    Sprite* sprite = Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    // Repeat horizontally only; the rectangle keeps its origin and height, nine pixels wide.
    sprite->getTexture()->setWrap(TextureWrap::Repeat, TextureWrap::Clamp);
    sprite->setTextureRect(Rect(0, 0, 9, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(9, 2));
    sprite->setAnchorPoint(Vec2(0, 0));
    // Nine columns of 6 pixels make the sprite 54 wide and 20 high. Sampling at column * 6 + 3
    // hits the middle of each column: column 4 is read at x = 27 and, as 4 % 3 = 1, must be green.
    // Columns 3 to 8 lie beyond the picture's own width and show colour only through repetition.
    sprite->setScale(6, 10);
    Image frame = drawNode(sprite);
    const uint32_t expected[] = {kRed, kGreen, kBlue};
    for (int column = 0; column < 9; ++column)
        EXPECT_TRUE(pixelNear(frame, column * 6 + 3, 10, expected[column % 3], 24)) << "column " << column;
}

TEST_F(SpriteTest, DrawOrderFollowsLocalAndGlobalZ) {
    Node* root = Node::create();
    Sprite* back = Sprite::createWithTexture(Texture2D::createWithImage(Image(4, 4, kRed)));
    Sprite* front = Sprite::createWithTexture(Texture2D::createWithImage(Image(4, 4, kGreen)));
    Sprite* under = Sprite::createWithTexture(Texture2D::createWithImage(Image(4, 4, kBlue)));
    // Each 4 x 4 picture becomes 32 x 32, so back covers 16 to 47. The position and scale given to
    // under here are replaced below, once it is a child.
    for (Sprite* s : {back, front, under}) {
        s->setScale(8);
        s->setPosition(32, 32);
    }
    root->addChild(back);
    back->addChild(under, -1);  // below its parent
    under->setPosition(0, 0);   // its centre at the parent's bottom-left corner
    // The parent's scale of 8 already applies to the child, so a scale of 1 keeps it 32 wide.
    // Centred on back's corner at (16, 16), it covers 0 to 31 and overlaps back at (17, 17).
    under->setScale(1);
    root->addChild(front);
    // Front now covers 32 to 63, overlapping back at (40, 40) and leaving (17, 17) to back and its
    // child.
    front->setPosition(48, 48);
    Image frame = drawNode(root);
    EXPECT_TRUE(pixelNear(frame, 40, 40, kGreen)) << "later sibling on top";
    EXPECT_TRUE(pixelNear(frame, 17, 17, kRed)) << "negative-z child below its parent";

    // Front stays at global z 0, so back is drawn after it although it was added first.
    back->setGlobalZOrder(1);
    frame = drawNode(root);
    EXPECT_TRUE(pixelNear(frame, 40, 40, kRed)) << "global z overrides tree order";

    // Under would still cover (17, 17) if it were drawn, so black there shows that hiding a node
    // hides its children too.
    back->setVisible(false);
    frame = drawNode(root);
    EXPECT_TRUE(pixelNear(frame, 17, 17, kBlack)) << "an invisible subtree draws nothing";
    EXPECT_TRUE(pixelNear(frame, 40, 40, kGreen));
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingUntilGivenARect) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getPictureFile(), "");
    sprite->setPosition(32, 32);
    EXPECT_TRUE(pixelNear(drawNode(sprite), 32, 32, kBlack));
    // With no picture, the rectangle is filled with the sprite's colour. Ten units centred on 32
    // cover 27 to 36, so x = 39 stays background.
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setColor(Color3B(0, 0, 255));
    Image frame = drawNode(sprite);
    EXPECT_TRUE(pixelNear(frame, 32, 32, kBlue));
    EXPECT_TRUE(pixelNear(frame, 39, 32, kBlack));
}

TEST_F(SpriteTest, MissingPicturesGiveNullAndALogLine) {
    // The capture has to exist before the failing calls, since their log lines are what is
    // checked.
    LogCapture log;
    EXPECT_EQ(Sprite::create(dir.file("absent.png")), nullptr);
    EXPECT_TRUE(log.contains("absent.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    EXPECT_TRUE(log.contains("no-such-frame"));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    Sprite* sprite = Sprite::create(quadFile);
    sprite->setTexture(dir.file("absent.png"));
    EXPECT_EQ(sprite->getPictureFile(), quadFile) << "a missing file keeps the current picture";
}

TEST_F(SpriteTest, FrameCacheHoldsWholePicturesAndRegions) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_NE(cache.addSpriteFrameFromFile(quadFile), nullptr);
    // The rectangle counts from the top of the image, so y = 8 selects the lower half and this is
    // the blue bottom-left quadrant. Without a name, as in the call above, a frame is found under
    // its file path.
    ASSERT_NE(cache.addSpriteFrameFromFile(quadFile, Rect(0, 8, 8, 8), "blue"), nullptr);
    EXPECT_EQ(cache.addSpriteFrameFromFile(dir.file("absent.png")), nullptr);

    Sprite* whole = Sprite::createWithSpriteFrameName(quadFile);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(16, 16));
    Sprite* blue = Sprite::createWithSpriteFrameName("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getContentSize(), Size(8, 8));
    EXPECT_EQ(whole->getTexture(), blue->getTexture()) << "frames of one picture share its texture";
    blue->setPosition(32, 32);
    EXPECT_TRUE(pixelNear(drawNode(blue), 32, 32, kBlue));

    whole->setSpriteFrame("blue");
    EXPECT_TRUE(whole->isFrameDisplayed(cache.getSpriteFrameByName("blue")));
    EXPECT_EQ(whole->getContentSize(), Size(8, 8));

    // The sprites are held only by the autorelease pool and use these frames, so draining it lets
    // the purge see them as unused. The pointers whole and blue must not be used after this.
    AutoreleasePool::instance().drain();
    // This reference alone saves the blue frame from the purge; the whole-picture frame has no
    // holder left and goes, leaving a count of 1.
    RefPtr<SpriteFrame> held = cache.getSpriteFrameByName("blue");
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameCount(), 1u);
    EXPECT_TRUE(cache.hasSpriteFrame("blue"));
}

TEST_F(SpriteTest, AnimateShowsEachFrameInTurnAndRestoresOnRequest) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
        Sprite* sprite = Sprite::create(quadFile);
        RefPtr<Sprite> hold(sprite);
        // Three frames of 0.1 s played twice give the 0.6 s checked below.
        Animation* animation = Animation::create(frameFiles, 0.1f, 2);
        ASSERT_NE(animation, nullptr);
        animation->setRestoreOriginalFrame(restore);
        Animate* animate = Animate::create(animation);
        RefPtr<Animate> action(animate);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);

        animate->startWithTarget(sprite);
        const char* expected[] = {"frame0", "frame1", "frame2", "frame0", "frame1", "frame2"};
        // The first half step puts each check in the middle of a frame, at 0.05, 0.15 and so on up
        // to 0.55 s, where float rounding cannot tip it into a neighbour.
        animate->step(0.05f);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NE(sprite->getPictureFile().find(expected[i]), std::string::npos) << sprite->getPictureFile();
            EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
            // No step follows the sixth check, so time stands at 0.55 s and the half step after
            // the loop brings it to 0.6 s, the end.
            if (i < 5) animate->step(0.1f);
        }
        animate->step(0.05f);
        EXPECT_TRUE(animate->isDone());
        EXPECT_NE(sprite->getPictureFile().find("frame2"), std::string::npos) << "the end shows the last frame";
        // Restoring happens on stop, not on reaching the end: the check before this line expects
        // the last frame in both cases.
        animate->stop();
        if (restore) {
            EXPECT_EQ(sprite->getPictureFile(), quadFile);
            EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
        } else {
            EXPECT_NE(sprite->getPictureFile().find("frame2"), std::string::npos);
        }
    }
}

TEST_F(SpriteTest, AnimationFromMissingPictureFailsAndAnimateIgnoresNonSprites) {
    LogCapture log;
    // One missing picture fails the whole animation, even though the first file exists.
    EXPECT_EQ(Animation::create(std::vector<std::string>{frameFiles[0], dir.file("gone.png")}, 0.1f), nullptr);
    EXPECT_TRUE(log.contains("gone.png"));
    RefPtr<Animate> animate(Animate::create(Animation::create(frameFiles, 0.1f)));
    RefPtr<Node> node(Node::create());
    // A plain node has no picture to change. Starting, stepping part-way through the 0.3 s and
    // stopping must all get through, leaving only a log line.
    animate->startWithTarget(node.get());
    animate->step(0.2f);
    animate->stop();
    EXPECT_TRUE(log.contains("not a sprite"));
}

// The whole path: a running scene, a repeating animation stepped by the director, and the
// frame drawn by the director after the frame's updates.
TEST_F(SpriteTest, DirectorStepsAnimationsThenDraws) {
    Director& director = Director::instance();
    // Frame and design resolution are both 64 x 64, so one design unit is one pixel and the
    // samples below need no conversion.
    director.setFrameSize(Size(64, 64));
    director.setDesignResolutionSize(64, 64, ResolutionPolicy::ShowAll);
    director.setRenderer(enginetest::sharedRenderer());
    Scene* scene = Scene::create();
    // Added before the sprite, the layer lies beneath it. The sprite covers only 24 to 39, so the
    // pixel at (2, 2) shows the layer.
    scene->addChild(LayerColor::create(Color4B(0, 0, 80, 255)));
    Sprite* sprite = Sprite::create(frameFiles[0]);
    sprite->setScale(4);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    sprite->runAction(RepeatForever::create(Animate::create(Animation::create(frameFiles, 0.1f))));
    director.runWithScene(scene);

    // Checked half-way through each frame's 0.1 s: 0.05, 0.15, 0.25 and, repeating, 0.35 s.
    const uint32_t expected[] = {kRed, kGreen, kBlue, kRed};
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE(shown);
        // Three steps of 1/60 s reach 0.05 s, and six more add 0.1 s each time. The fourth check,
        // at 0.35 s, is 0.05 s into the second round and so red again.
        for (int i = 0; i < (shown == 0 ? 3 : 6); ++i) director.step(1.0f / 60);
        // Reads what the latest director step drew; nothing is drawn here by the test itself.
        Image frame = enginetest::sharedRenderer()->readPixels(0, 0, 64, 64);
        EXPECT_TRUE(pixelNear(frame, 32, 32, expected[shown]));
        EXPECT_TRUE(pixelNear(frame, 2, 2, packRgba(0, 0, 80, 255))) << "the layer's colour";
    }
}
