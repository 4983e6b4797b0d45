// The picture-digit label's layout and the modal layer's touch blocking and closing.
#include <string>
#include <vector>

#include "MgCoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGamePopLayer.h"

namespace {

using mgcoretest::MgCoreTest;
using MINIGAMEUI::MiniGamePopLayer;

// --- picture-digit label -------------------------------------------------------------------

class ImageLabelTest : public MgCoreTest {
protected:
    void SetUp() override {
        MgCoreTest::SetUp();
        label = MiniGameImageLabelSprite::node();
        ASSERT_NE(label, nullptr);
        // Only the ten digits get a picture. Other characters, such as the minus sign used in a
        // later test, stay unmapped.
        for (int d = 0; d <= 9; ++d) {
            const std::string key = std::to_string(d);
            const std::string picture = "MiniGames/UICommon/score_" + key + ".png";
            label->mapTextWithImageName(key.c_str(), picture.c_str());
        }
        // The glyph width is read from the picture itself, so the expected positions hold for any
        // picture size. The tests use the width of "0" for every digit.
        engine::RefPtr<engine::Sprite> probe = engine::Sprite::create("MiniGames/UICommon/score_0.png");
        ASSERT_NE(probe, nullptr);
        w = probe->getContentSize().width;
        ASSERT_GT(w, 0);
    }

    // The x positions in text order, compared as a whole list so that a missing or extra glyph
    // fails as well.
    std::vector<float> glyphXs() const {
        std::vector<float> xs;
        for (const auto& glyph : label->getGlyphSprites()) xs.push_back(glyph->getPositionX());
        return xs;
    }

    // The label is never added to a scene, so this reference is what keeps it alive during a test.
    engine::RefPtr<MiniGameImageLabelSprite> label;
    float w = 0;
};

TEST_F(ImageLabelTest, GlyphsSitOnTheOriginByAlignment) {
    struct Case {
        float space;
        MiniGameImageLabelSpriteTextAlignment alignment;
        std::vector<float> xs;
    };
    // Neighbouring glyphs are w + space apart. For three glyphs the first stands at 0 when aligned
    // left, at -1.5 steps when centred and at -3 steps when aligned right. The space also follows
    // the last glyph: with a space of 4, right-aligned text ends 4 before the origin.
    const Case cases[] = {
        {0, MiniGameImageLabelSpriteTextAlignmentLeft, {0, w, 2 * w}},
        {0, MiniGameImageLabelSpriteTextAlignmentCenter, {-1.5f * w, -0.5f * w, 0.5f * w}},
        {4, MiniGameImageLabelSpriteTextAlignmentRight, {-3 * (w + 4), -2 * (w + 4), -(w + 4)}},
        // Any value beyond centre aligns right.
        {0, static_cast<MiniGameImageLabelSpriteTextAlignment>(7), {-3 * w, -2 * w, -w}},
    };
    for (const Case& c : cases) {
        // The same label serves every case, so the count of three below also shows that the
        // previous glyphs were removed.
        label->setTextWithSpace("120", c.space, MiniGameImageLabelSpriteFileTypeImage, c.alignment);
        EXPECT_EQ(glyphXs(), c.xs) << "alignment " << c.alignment;
        EXPECT_EQ(label->getChildrenCount(), 3u);
        for (const auto& glyph : label->getGlyphSprites()) {
            // With the anchor at the lower left corner, a glyph's position is its left edge, which
            // the expected values rely on.
            EXPECT_EQ(glyph->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_EQ(glyph->getPositionY(), 0);
        }
    }
    // The glyphs are those of the last case and follow the text "120": the first shows 1, the
    // third 0.
    EXPECT_TRUE(gametest::showsPicture(label->getGlyphSprites()[0].get(), "score_1.png"));
    EXPECT_TRUE(gametest::showsPicture(label->getGlyphSprites()[2].get(), "score_0.png"));
}

TEST_F(ImageLabelTest, NewTextReplacesEveryGlyphAndRemappingAffectsLaterTextsOnly) {
    label->setTextWithSpace("55", 0, MiniGameImageLabelSpriteFileTypeImage, MiniGameImageLabelSpriteTextAlignmentLeft);
    // The mapping is read when a text is set, so the glyphs already shown keep their old picture
    // until the next setTextWithSpace.
    label->mapTextWithImageName("5", "MiniGames/UICommon/score_9.png");
    EXPECT_TRUE(gametest::showsPicture(label->getGlyphSprites()[0].get(), "score_5.png"));
    label->setTextWithSpace("5", 0, MiniGameImageLabelSpriteFileTypeImage, MiniGameImageLabelSpriteTextAlignmentLeft);
    ASSERT_EQ(label->getChildrenCount(), 1u);
    EXPECT_TRUE(gametest::showsPicture(label->getGlyphSprites()[0].get(), "score_9.png"));

    // An empty text is valid and removes all glyphs, both from the children and from the glyph
    // list.
    label->setTextWithSpace("", 0, MiniGameImageLabelSpriteFileTypeImage, MiniGameImageLabelSpriteTextAlignmentCenter);
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_TRUE(label->getGlyphSprites().empty());
}

TEST_F(ImageLabelTest, UnmappedCharactersAreSkippedWithALogLine) {
    engine::LogCapture log;
    label->setTextWithSpace("-5", 0, MiniGameImageLabelSpriteFileTypeImage, MiniGameImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(label->getChildrenCount(), 1u);
    // A skipped character takes up no room: the 5 stands at 0, not one glyph width further right.
    EXPECT_EQ(glyphXs(), std::vector<float>{0});
    EXPECT_TRUE(log.contains("no picture for character '-'"));
    // A null text acts like an empty one and clears the glyph left by the text before.
    label->setTextWithSpace(nullptr, 0, MiniGameImageLabelSpriteFileTypeImage, MiniGameImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(label->getChildrenCount(), 0u);
}

// --- modal layer --------------------------------------------------------------------------

// A full-window layer below the pop layer that counts the touches reaching it.
class CountingLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(CountingLayer)
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        // Returning true claims the touch, and the counter rises once for each touch that gets
        // this far.
        ++began;
        return true;
    }
    int began = 0;
};

class PopLayerTest : public MgCoreTest {
protected:
    // The counting layer goes in at z 0 and the pop layers at 1 or higher, so a touch meets the
    // pop layer first. The scene owns the layer; below is a plain pointer to it.
    void SetUp() override {
        MgCoreTest::SetUp();
        below = CountingLayer::create();
        // A count of zero proves that a touch was blocked only if this layer is listening, so
        // touches are switched on here.
        below->setTouchEnabled(true);
        scene->addChild(below, 0);
    }

    // The modal form, as every mini-game screen sets it up.
    MiniGamePopLayer* addPop(engine::Node* parent, bool selfDismiss) {
        // The frame after adding lets the layer enter before a test taps. The returned pointer
        // does not own the layer, so a test that closes it and then looks at it holds its own
        // reference.
        MiniGamePopLayer* pop = MiniGamePopLayer::create();
        pop->setIsSelfDismiss(selfDismiss);
        parent->addChild(pop, 1);
        step();
        return pop;
    }

    CountingLayer* below = nullptr;
};

TEST_F(PopLayerTest, WithoutSelfDismissEveryTouchIsSwallowedAndTheLayerStays) {
    MiniGamePopLayer* pop = addPop(scene, false);
    EXPECT_FALSE(pop->hasBeenTouched);
    // Two taps near opposite corners show that the blocking covers the window and not just its
    // middle, and that it goes on after the first touch.
    tap(5, 5);
    tap(600, 900);
    EXPECT_EQ(below->began, 0);
    EXPECT_TRUE(pop->hasBeenTouched);
    EXPECT_EQ(pop->getParent(), scene);
}

TEST_F(PopLayerTest, WithSelfDismissTheFirstTouchClosesItAndIsStillSwallowed) {
    // Closing takes the layer off its parent; this reference keeps it alive so that getParent can
    // still be asked.
    engine::RefPtr<MiniGamePopLayer> pop = addPop(scene, true);
    // addPop sets the flag explicitly, so the default value has to be checked on a fresh layer.
    EXPECT_TRUE(MiniGamePopLayer::create()->getIsSelfDismiss());
    tap(320, 480);
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(pop->getParent(), nullptr);
    step();
    // The same point as before now reaches the layer below, which proves that the closed layer no
    // longer takes touches.
    tap(320, 480);
    EXPECT_EQ(below->began, 1);
}

TEST_F(PopLayerTest, AnInvisibleAncestorLetsTouchesThrough) {
    engine::Layer* holder = engine::Layer::create();
    scene->addChild(holder, 1);
    MiniGamePopLayer* pop = addPop(holder, false);
    // The pop layer's own flag stays visible here, so passing this check requires looking at the
    // ancestors too.
    holder->setVisible(false);
    tap(320, 480);
    EXPECT_EQ(below->began, 1);
    EXPECT_FALSE(pop->hasBeenTouched);
    holder->setVisible(true);
    // The reverse case: the holder is visible again and only the pop layer is hidden. The count
    // goes from 1 to 2.
    pop->setVisible(false);
    tap(320, 480);
    EXPECT_EQ(below->began, 2);
}

TEST_F(PopLayerTest, ClosingTakesABackgroundOnTheSceneAlong) {
    // The background is placed on the scene passed in, not on the pop layer. Removing the pop
    // layer alone would therefore leave the background behind.
    MiniGamePopLayer* pop = MiniGamePopLayer::create("MiniGames/UICommon/bg.png", scene, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(pop, nullptr);
    engine::RefPtr<engine::Sprite> background = pop->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), scene);
    EXPECT_EQ(background->getPosition(), engine::Vec2(320, 480));
    scene->addChild(pop, 2);
    // Called directly with no sender, as closing does not depend on which button asked for it.
    pop->closeView(nullptr);
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(background->getParent(), nullptr);
}

TEST_F(PopLayerTest, DecorationsNeedATitleBar) {
    MiniGamePopLayer* pop = MiniGamePopLayer::create();
    // Without a title bar the icon has nothing to be attached to, so the call adds neither an icon
    // nor a child.
    pop->setIcon("MiniGames/UICommon/gem1.png");
    EXPECT_EQ(pop->getIconSprite(), nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 0u);

    MiniGamePopLayer* titled = MiniGamePopLayer::create(nullptr, nullptr, "MiniGames/UICommon/bar1.png",
                                                        "MiniGames/UICommon/guanbi1.png", nullptr, nullptr,
                                                        nullptr, "MiniGames/UICommon/gem1.png");
    ASSERT_NE(titled, nullptr);
    engine::Sprite* title = titled->getTitleBackgroundSprite();
    ASSERT_NE(title, nullptr);
    // An anchor at the top left corner, placed at (0, 960), hangs the bar from the top edge of the
    // 960 high window.
    EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(title->getPosition(), engine::Vec2(0, 960));
    ASSERT_NE(titled->getIconSprite(), nullptr);
    // The icon is a child of the title bar, not of the pop layer, which is why it cannot exist
    // without one.
    EXPECT_EQ(titled->getIconSprite()->getParent(), title);
    // A close button turns self dismiss off.
    EXPECT_FALSE(titled->getIsSelfDismiss());
    EXPECT_EQ(titled->getTouchFrame(), engine::Rect(0, 960, 640, 960));
    EXPECT_EQ(titled->getUnTouchFrame(), engine::Rect(-640, -960, 0, 0));
}

TEST_F(PopLayerTest, TheListFormShowsItsChildrenButBlocksNothing) {
    engine::Sprite* a = engine::Sprite::create("MiniGames/UICommon/gem1.png");
    engine::Sprite* b = engine::Sprite::create("MiniGames/UICommon/jinbi1.png");
    // The final null ends the list and is not counted, so two children are expected.
    MiniGamePopLayer* pop = MiniGamePopLayer::create(a, b, nullptr);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 2u);
    scene->addChild(pop, 1);
    step();
    tap(320, 480);
    // Unlike the layer made by create() without arguments, this form lets the tap through and does
    // not record it.
    EXPECT_EQ(below->began, 1);
    EXPECT_FALSE(pop->hasBeenTouched);
}

// Receives the pop layer's enter and exit reports.
class PopWatcher : public engine::Node {
public:
    ENGINE_CREATE_FUNC(PopWatcher)
    void entered(engine::Node* node) { events.push_back(node ? "enter" : "enter-null"); }
    // A report that arrives without its node is written under a different name, so the comparison
    // of the list would catch it.
    void left(engine::Node* node) { events.push_back(node ? "exit" : "exit-null"); }
    std::vector<std::string> events;
};

TEST_F(PopLayerTest, EnterAndExitReportToTheTarget) {
    // The watcher is in no scene, so the test must hold the reference that keeps it alive until
    // the last report.
    engine::RefPtr<PopWatcher> watcher = PopWatcher::create();
    MiniGamePopLayer* pop = MiniGamePopLayer::create();
    pop->setTarget(watcher.get());
    // Target and selectors are set before addChild, because the enter report is sent when the
    // layer enters the scene.
    pop->setOnEnterSelector(minigamepopcallfuncN_selector(PopWatcher::entered));
    pop->setOnExitSelector(minigamepopcallfuncN_selector(PopWatcher::left));
    pop->setIsSelfDismiss(true);
    scene->addChild(pop, 1);
    step();
    // With self dismiss on, this tap closes the layer and so causes the exit report. The exact
    // list shows one report of each kind, in order.
    tap(320, 480);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace
