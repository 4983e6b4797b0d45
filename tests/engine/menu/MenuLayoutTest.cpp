// Where a menu sits, how it lines its items up, and how its colour and opacity reach them.
#include <vector>

#include "MenuTestSupport.h"
#include "engine/scene/Menu.h"

using namespace engine;
using namespace menutest;

namespace {

using MenuLayoutTest = MenuFixture;

// Builds one item per size, in the given order, so the index in the result is the item's place in
// the menu. Each item's callback keeps a reference to `senders`, so that vector must outlive the
// items.
std::vector<MenuItem*> itemsOfSizes(const std::vector<Size>& sizes, std::vector<Ref*>& senders) {
    std::vector<MenuItem*> items;
    for (const Size& s : sizes) items.push_back(recordingItem(s.width, s.height, senders));
    return items;
}

TEST_F(MenuLayoutTest, MenuStartsAtTheWindowCentreAndIgnoresItsAnchor) {
    // Half of this 480 x 800 design size is the (240, 400) expected as the menu's starting
    // position.
    Director::instance().setDesignResolutionSize(480, 800, ResolutionPolicy::ShowAll);
    std::vector<Ref*> senders;
    MenuItem* item = recordingItem(40, 20, senders);
    RefPtr<Menu> menu = Menu::create(item, nullptr);
    EXPECT_EQ(menu->getPosition(), Vec2(240, 400));
    EXPECT_EQ(menu->getContentSize(), Size(480, 800));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(item->getPosition(), Vec2(0, 0));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The item's centre is at the menu's position.
    EXPECT_EQ(item->convertToWorldSpace(Vec2(20, 10)), Vec2(240, 400));

    // Scaling turns about the menu's origin, whatever its anchor.
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(100, 100);
    item->setPosition(10, 0);
    menu->setScale(0.5f);
    // The item's middle lies at x = 10 in the menu. Halved that is 5, and the menu's 100 makes
    // 105; y stays at 100. Scaling about the middle of the 480 x 800 content would land elsewhere.
    EXPECT_EQ(item->convertToWorldSpace(Vec2(20, 10)), Vec2(105, 100));
}

TEST_F(MenuLayoutTest, CreationKeepsOrderTagsAndStopsAtTheFirstNull) {
    std::vector<Ref*> senders;
    MenuItem* first = recordingItem(10, 10, senders);
    MenuItem* second = recordingItem(10, 10, senders);
    MenuItem* ignored = recordingItem(10, 10, senders);
    first->setTag(10);
    second->setTag(11);
    // The argument list ends at the first null, so the item after it stays without a parent and is
    // free to go into the second menu below.
    RefPtr<Menu> menu = Menu::create(first, second, nullptr, ignored);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildByTag(10), first);
    EXPECT_EQ(menu->getChildByTag(11), second);
    EXPECT_EQ(menu->getChildren()[0], first);

    RefPtr<Menu> fromArray = Menu::createWithArray({ignored});
    EXPECT_EQ(fromArray->getChildrenCount(), 1u);
    // Without arguments the result is a usable menu with no children, not a null pointer.
    RefPtr<Menu> empty = Menu::create();
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(MenuLayoutTest, VerticalAlignmentStacksFromTheTopAroundTheOrigin) {
    std::vector<Ref*> senders;
    RefPtr<Menu> menu = Menu::createWithArray(itemsOfSizes({{30, 20}, {30, 40}, {30, 60}}, senders));
    menu->alignItemsVerticallyWithPadding(10);
    const auto& items = menu->getChildren();
    // Total height 20 + 40 + 60 + 2 * 10 = 140, centred on y = 0.
    EXPECT_EQ(items[0]->getPosition(), Vec2(0, 60));
    // Working down from the top edge at y = 70: the first item is centred at 70 - 10 = 60 and ends
    // at 50. After the padding of 10 the second spans 40 to 0, centre 20. After another 10 the
    // third spans -10 to -70, centre -40.
    EXPECT_EQ(items[1]->getPosition(), Vec2(0, 20));
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -40));

    // Aligning again starts from the sizes alone, so the earlier positions leave no trace. The
    // middle item comes out at 20 with either padding, which is why only the outer two are
    // checked.
    menu->alignItemsVertically();
    // Default padding 5: total 130.
    EXPECT_EQ(items[0]->getPosition(), Vec2(0, 55));
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -35));
}

TEST_F(MenuLayoutTest, HorizontalAlignmentUsesScaledSizesAndNegativePaddingOverlaps) {
    std::vector<Ref*> senders;
    RefPtr<Menu> menu = Menu::createWithArray(itemsOfSizes({{30, 10}, {50, 10}, {80, 10}}, senders));
    const auto& items = menu->getChildren();
    items[2]->setScale(0.5f);  // counts as 40 wide
    menu->alignItemsHorizontallyWithPadding(-10);
    // Total width 30 + 50 + 40 - 2 * 10 = 100, from x = -50.
    EXPECT_EQ(items[0]->getPosition(), Vec2(-35, 0));
    // The first item spans -50 to -20. The second starts 10 back at -30 and ends at 20, centre -5.
    // The third starts at 10 and, 40 wide after scaling, ends at 50, centre 30.
    EXPECT_EQ(items[1]->getPosition(), Vec2(-5, 0));
    EXPECT_EQ(items[2]->getPosition(), Vec2(30, 0));
    // Neighbours overlap by the padding.
    EXPECT_FLOAT_EQ(items[0]->getBoundingBox().maxX() - items[1]->getBoundingBox().minX(), 10);
    EXPECT_FLOAT_EQ(items[1]->getBoundingBox().maxX() - items[2]->getBoundingBox().minX(), 10);

    // The default padding is a positive 5, so there is a gap now and the subtraction runs the
    // other way round from the overlap checks.
    menu->alignItemsHorizontally();
    EXPECT_FLOAT_EQ(items[1]->getBoundingBox().minX() - items[0]->getBoundingBox().maxX(), 5);
}

TEST_F(MenuLayoutTest, OpacityAndColourCascadeToItemsAndTheirImages) {
    std::vector<Ref*> senders;
    auto* item = static_cast<MenuItemSprite*>(recordingItem(10, 10, senders));
    RefPtr<Menu> menu = Menu::create(item, nullptr);
    menu->setOpacity(128);
    menu->setColor(Color3B(255, 0, 0));
    // The item and its image have no opacity of their own set, so the menu's 128 arrives unchanged
    // at both levels.
    EXPECT_EQ(item->getDisplayedOpacity(), 128);
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    EXPECT_EQ(item->getNormalImage()->getDisplayedColor(), Color3B(255, 0, 0));

    // Items added later and images replaced later take the menu's values too.
    MenuItemSprite* later = MenuItemSprite::create(block(5, 5), nullptr);
    menu->addChild(later);
    EXPECT_EQ(later->getNormalImage()->getDisplayedOpacity(), 128);
    item->setNormalImage(block(8, 8));
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
    // Raising the menu's opacity must brighten the items again. Had an item taken over 128 as its
    // own value when it was added, it would stay dim here.
    menu->setOpacity(255);
    EXPECT_EQ(later->getNormalImage()->getDisplayedOpacity(), 255);
}

}  // namespace
