// Cover background: centred, scaled uniformly to cover the window; missing pictures.
#include <gtest/gtest.h>

#include "GameUiTestSupport.h"
#include "engine/core/Log.h"
#include "game/ui/TQBgLayer.h"

namespace {

using gameuitest::GameUiTest;

using TQBgLayerTest = GameUiTest;

// Builds background layers for several window sizes and checks that the picture covers the window
// from its centre, whatever the proportions. The layer places and scales its sprite when it is
// made, using the design size of that moment, so each case sets the size first. Later changes of
// the picture swap only the texture. A picture that cannot be loaded still gives a layer, just
// without a sprite.
TEST_F(TQBgLayerTest, PictureCoversTheWindowCentred) {
    addPicture("bg.jpg", 640, 960);
    struct Case {
        float windowWidth, windowHeight, scale;
    };
    // The scale is the larger of the two ratios of window to picture. For 640 x 1136 these are 640
    // / 640 = 1 and 1136 / 960 = 1.183, for 720 x 960 they are 1.125 and 1, and for 320 x 480 both
    // are 0.5.
    const Case cases[] = {
        {640, 1136, 1136.0f / 960},  // fills the height, cut at the sides
        {720, 960, 1.125f},          // fills the width, cut at top and bottom
        {320, 480, 0.5f},            // same proportions: nothing cut
    };
    for (const Case& c : cases) {
        engine::Director::instance().setDesignResolutionSize(c.windowWidth, c.windowHeight,
                                                             engine::ResolutionPolicy::ShowAll);
        TQBgLayer* layer = TQBgLayer::layerWithFile("bg.jpg");
        ASSERT_NE(layer, nullptr);
        engine::Sprite* sprite = layer->getBackgroundSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), layer);
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(c.windowWidth / 2, c.windowHeight / 2));
        EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_NEAR(sprite->getScaleX(), c.scale, 1e-5);
        EXPECT_NEAR(sprite->getScaleY(), c.scale, 1e-5);
        engine::Rect box = sprite->getBoundingBox();
        // Covering means that the box starts at or before 0 and ends at or after the window's edge
        // on both axes; 0.01 allows for float rounding.
        EXPECT_LE(box.origin.x, 0.01f);
        EXPECT_LE(box.origin.y, 0.01f);
        EXPECT_GE(box.origin.x + box.size.width, c.windowWidth - 0.01f);
        EXPECT_GE(box.origin.y + box.size.height, c.windowHeight - 0.01f);
        EXPECT_EQ(layer->getContentSize(), engine::Size(c.windowWidth, c.windowHeight));
    }
    // The 640 x 1136 case cuts about 58.7 units from each side.
    engine::Director::instance().setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    // The width becomes 640 x 1.1833 = 757.33, which is 117.33 too wide, half of it on each side.
    // The design size had to be set again because the last case left it at 320 x 480.
    TQBgLayer* layer = TQBgLayer::layerWithFile("bg.jpg");
    EXPECT_NEAR(-layer->getBackgroundSprite()->getBoundingBox().origin.x, 58.67f, 0.01f);
}

TEST_F(TQBgLayerTest, MissingPictureGivesAnEmptyLayer) {
    engine::LogCapture log;
    TQBgLayer* layer = TQBgLayer::layerWithFile("nowhere.jpg");
    ASSERT_NE(layer, nullptr);
    // Callers have to check the sprite for null, because a layer is returned in either case.
    EXPECT_EQ(layer->getBackgroundSprite(), nullptr);
    EXPECT_EQ(layer->getBackgroundTexture(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("nowhere.jpg"));
    layer->setBackground("nowhere.jpg");  // no sprite: nothing happens
    EXPECT_NE(TQBgLayer::layerWithTexture(nullptr), nullptr);
}

TEST_F(TQBgLayerTest, SetBackgroundSwapsTheTextureKeepingPlacement) {
    addPicture("a.png", 320, 568);
    addPicture("b.png", 100, 100);
    TQBgLayer* layer = TQBgLayer::layerWithFile("a.png");
    engine::Sprite* sprite = layer->getBackgroundSprite();
    // The first picture, 320 x 568, is scaled by 2 to fill 640 x 1136. The second has other
    // proportions, so a newly computed scale would differ from this one.
    float scale = sprite->getScaleX();
    engine::Vec2 position = sprite->getPosition();
    engine::Texture2D* before = layer->getBackgroundTexture();
    layer->setBackground("b.png");
    EXPECT_NE(layer->getBackgroundTexture(), before);
    // Asking the cache for the same name returns the texture already loaded, which makes the
    // pointers comparable.
    EXPECT_EQ(layer->getBackgroundTexture(), engine::TextureCache::instance().addImage("b.png"));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), scale);
    EXPECT_EQ(sprite->getPosition(), position);
    // The cache shares one texture per picture.
    TQBgLayer* again = TQBgLayer::layerWithFile("b.png");
    EXPECT_EQ(again->getBackgroundTexture(), layer->getBackgroundTexture());
}

}  // namespace
