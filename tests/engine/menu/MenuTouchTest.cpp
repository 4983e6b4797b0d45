// Which touches a menu claims, how a press moves between items, what a release activates,
// and that an activation may tear the menu down.
#include <functional>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/actions/ActionTransform.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

using namespace engine;
using namespace menutest;

namespace {

// Puts a menu with two items on a layer of the running scene, with a counting listener behind it.
// A test sends touches through the base fixture's helpers and then reads two results: `senders`
// for what was activated and `reachedBelow` for what the menu did not swallow. The node pointers
// own nothing; they are valid only while the tree, or a RefPtr in the test, holds the nodes.
class MenuTouchTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The table test calls SetUp again on the same fixture object, so the results are reset
        // here and not left to the member initialisers.
        senders.clear();
        reachedBelow = 0;
        // Sees every touch the menu lets through.
        auto* below = EventListenerTouchOneByOne::create();
        // Returning false means this listener never claims a touch, so it counts beginnings only
        // and gets no say in what follows.
        below->onTouchBegan = [this](Touch*, Event*) {
            ++reachedBelow;
            return false;
        };
        // Priority 1 places the counter after the menu, so a touch that the menu swallows leaves
        // the count as it was.
        EventDispatcher::instance().addEventListenerWithFixedPriority(below, 1);

        layer = Layer::create();
        scene->addChild(layer);
        a = recordingItem(40, 20, senders);
        b = recordingItem(40, 20, senders);
        a->setPosition(-30, 0);  // spans x 50..90, y 90..110 in the world
        b->setPosition(30, 0);   // spans x 110..150
        menu = Menu::create(a, b, nullptr);
        menu->setPosition(100, 100);
        layer->addChild(menu);
        // Only the tree holds the nodes now, so a node freed too early is caught.
        AutoreleasePool::instance().drain();
    }

    Layer* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
    std::vector<Ref*> senders;
    int reachedBelow = 0;
};

// World points: the menu's (100, 100) plus an item's own position, so 100 - 30 = 70 for `a` and
// 100 + 30 = 130 for `b`. The third lies in the gap between x = 90 and x = 110.
const Vec2 kOnA(70, 100);
const Vec2 kOnB(130, 100);
const Vec2 kBetween(100, 100);

// One row of the table: `setUp` alters the fresh tree, with `a` passed as the item, then a single
// press and release happen at `point`. `claimed` decides the expected swallowing, selection and
// activation together.
struct ClaimCase {
    const char* name;
    std::function<void(Layer* layer, Menu* menu, MenuItem* item)> setUp;
    Vec2 point;
    bool claimed;
};

TEST_F(MenuTouchTest, ClaimsOnlyTouchesOnAnEnabledVisibleItemOfAVisibleMenu) {
    // The points follow from the boxes. Doubled, `a` spans x 30 to 110, so 35 hits; halved, it
    // spans 60 to 80, so 55 misses. Turned by 90 degrees it is 20 wide and 40 high, y 80 to 120,
    // so 118 hits. With the menu doubled, its centre moves to x = 100 - 60 = 40 and it spans 0 to
    // 80, so 20 hits. The corner (50, 90) shows that the border counts as inside.
    const std::vector<ClaimCase> cases = {
        {"plain hit", [](Layer*, Menu*, MenuItem*) {}, kOnA, true},
        {"edge of the item", [](Layer*, Menu*, MenuItem*) {}, Vec2(50, 90), true},
        {"between the items", [](Layer*, Menu*, MenuItem*) {}, kBetween, false},
        {"disabled item", [](Layer*, Menu*, MenuItem* i) { i->setEnabled(false); }, kOnA, false},
        {"invisible item", [](Layer*, Menu*, MenuItem* i) { i->setVisible(false); }, kOnA, false},
        {"invisible menu", [](Layer*, Menu* m, MenuItem*) { m->setVisible(false); }, kOnA, false},
        {"invisible ancestor", [](Layer* l, Menu*, MenuItem*) { l->setVisible(false); }, kOnA, false},
        {"disabled menu", [](Layer*, Menu* m, MenuItem*) { m->setEnabled(false); }, kOnA, false},
        {"menu touches off", [](Layer*, Menu* m, MenuItem*) { m->setTouchEnabled(false); }, kOnA, false},
        {"scaled item, inside the grown box", [](Layer*, Menu*, MenuItem* i) { i->setScale(2); }, Vec2(35, 100), true},
        {"shrunk item, outside the shrunk box", [](Layer*, Menu*, MenuItem* i) { i->setScale(0.5f); }, Vec2(55, 100), false},
        {"scale 0 is untappable", [](Layer*, Menu*, MenuItem* i) { i->setScale(0); }, kOnA, false},
        {"scale 0 on an ancestor", [](Layer*, Menu* m, MenuItem*) { m->setScale(0); }, kOnA, false},
        {"moved item, new place", [](Layer*, Menu*, MenuItem* i) { i->setPosition(-30, 200); }, Vec2(70, 300), true},
        {"moved item, old place", [](Layer*, Menu*, MenuItem* i) { i->setPosition(-30, 200); }, kOnA, false},
        {"rotated item", [](Layer*, Menu*, MenuItem* i) { i->setRotation(90); }, Vec2(70, 118), true},
        {"scaled menu about its origin", [](Layer*, Menu* m, MenuItem*) { m->setScale(2); }, Vec2(20, 100), true},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the whole scene for each row, since a row may leave the layer, menu or item
        // hidden, disabled or scaled.
        TearDown();
        SetUp();
        c.setUp(layer, menu, a);
        const int before = reachedBelow;
        down(c.point);
        EXPECT_EQ(reachedBelow == before, c.claimed) << "claimed touches are swallowed";
        EXPECT_EQ(a->isSelected(), c.claimed);
        up(c.point);
        // The release is sent in the unclaimed rows too: a touch that was refused at its start
        // must not activate anything at its end.
        EXPECT_EQ(senders.size(), c.claimed ? 1u : 0u);
        EXPECT_FALSE(a->isSelected());
    }
}

TEST_F(MenuTouchTest, HitTestFollowsAnItemMovedByAnAction) {
    a->runAction(MoveBy::create(0.5f, Vec2(0, 300)));
    // Half a second is 30 frames of 1/60 s; the extra step makes sure the move has reached its
    // end. The item's centre then lies at y = 100 + 300 = 400.
    for (int i = 0; i < 31; ++i) Director::instance().step(kFrame);
    tap(kOnA);
    EXPECT_TRUE(senders.empty());
    tap(Vec2(70, 400));
    EXPECT_EQ(senders, std::vector<Ref*>{a});
}

TEST_F(MenuTouchTest, MovingReselectsAndReleaseActivatesTheItemUnderTheFinger) {
    down(kOnA);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), a);
    move(kOnB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // Leaving every item clears the selection but not the menu's hold on the touch, so sliding on
    // to `b` selects again without a new press.
    move(kBetween);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    move(kOnB);
    EXPECT_TRUE(b->isSelected());
    up(kOnB);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(senders, std::vector<Ref*>{b});

    // Released away from every item: nothing runs.
    down(kOnA);
    // The release point decides, not the item that was pressed first. The count stays at the one
    // activation from above.
    up(kBetween);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(MenuTouchTest, ItemDisabledDuringThePressIsNotActivated) {
    down(kOnA);
    // Being enabled matters at the release as well as at the press. The highlight must still go,
    // or the disabled item would stay drawn as pressed.
    a->setEnabled(false);
    up(kOnA);
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(a->isSelected());

    // A move onto a disabled item selects nothing.
    down(kOnB);
    move(kOnA);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    up(kOnA);
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuTouchTest, CancelledTouchActivatesNothing) {
    down(kOnA);
    cancel(kOnA);
    EXPECT_FALSE(a->isSelected());
    // A release that arrives after the cancel finds no press to finish.
    up(kOnA);
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuTouchTest, SecondFingerIsNotClaimedWhileOneHoldsAnItem) {
    down(kOnA, 1);
    const int before = reachedBelow;
    down(kOnB, 2);
    EXPECT_EQ(reachedBelow, before + 1);
    EXPECT_FALSE(b->isSelected());
    // Lifting the refused finger over `b` must neither activate `b` nor end the first finger's
    // press, which still completes on `a` in the next line.
    up(kOnB, 2);
    up(kOnA, 1);
    EXPECT_EQ(senders, std::vector<Ref*>{a});
}

TEST_F(MenuTouchTest, TopmostOfOverlappingItemsWins) {
    b->setPosition(a->getPosition());
    tap(kOnA);
    EXPECT_EQ(senders, std::vector<Ref*>{b}) << "added later, so drawn on top";
    senders.clear();
    // `a` comes first in adding order, so only its raised z can put it in front of `b`.
    a->setLocalZOrder(1);
    tap(kOnA);
    EXPECT_EQ(senders, std::vector<Ref*>{a}) << "a higher local z draws on top";
}

TEST_F(MenuTouchTest, LeavingTheStageCancelsAPress) {
    // Removal drops the tree's hold on the layer, and the fixture's pointers own nothing. Without
    // this reference the nodes would be freed before they are added back.
    RefPtr<Layer> keep(layer);
    down(kOnA);
    // Without cleanup the layer is only detached, so it can return to the scene later in the test.
    layer->removeFromParentAndCleanup(false);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    up(kOnA);
    scene->addChild(layer);
    tap(kOnB);
    // Only `b` is recorded, which shows two things: the release while off the stage did not
    // activate `a`, and the cancelled press does not keep the menu from claiming a new touch.
    EXPECT_EQ(senders, std::vector<Ref*>{b});
}

// Leaves the stage the way a plain layer does, keeping a press in progress.
class KeepPressMenu : public Menu {
public:
    static KeepPressMenu* create(MenuItem* item) { return createAutoreleased<KeepPressMenu>(std::vector<MenuItem*>{item}); }
    // Skips the menu's own leave step, as a game menu that keeps its held item does.
    void onExit() override { Layer::onExit(); }  // NOLINT(bugprone-parent-virtual-call)
};

TEST_F(MenuTouchTest, SubclassCanSkipTheCancelByCallingTheLayerExit) {
    std::vector<Ref*> pressed;
    MenuItemSprite* item = recordingItem(40, 20, pressed);
    KeepPressMenu* keeping = KeepPressMenu::create(item);
    keeping->setPosition(300, 300);
    // Holds the menu through its time off the stage, as nothing else keeps this layer once it is
    // removed.
    RefPtr<Layer> holder = Layer::create();
    holder->addChild(keeping);
    scene->addChild(holder);
    down(Vec2(300, 300));
    ASSERT_TRUE(item->isSelected());
    holder->removeFromParentAndCleanup(false);
    EXPECT_TRUE(item->isSelected()) << "the press was not cancelled";
    up(Vec2(300, 300));
    EXPECT_TRUE(pressed.empty()) << "the menu was off the stage when the finger lifted";

    // Back on the stage the stale press does not block new ones.
    scene->addChild(holder);
    tap(Vec2(300, 300));
    EXPECT_EQ(pressed, std::vector<Ref*>{item});
    // The new tap also clears the highlight that the skipped leave step had left on the item.
    EXPECT_FALSE(item->isSelected());
}

// A target with a member handler, as scenes and layers use them.
class Handler : public Ref {
public:
    void onTap(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

TEST_F(MenuTouchTest, CallbacksReceiveTheSender) {
    tap(kOnB);
    EXPECT_EQ(senders, std::vector<Ref*>{b});

    // Held by the pointer alone, so a failed assertion below still frees it.
    RefPtr<Handler> handler(new Handler);
    // The new object starts with one reference and the pointer has added its own; giving the first
    // back leaves the pointer as sole owner.
    handler->release();
    MenuItemSprite* item = MenuItemSprite::create(block(10, 10), nullptr, handler, menu_selector(Handler::onTap));
    ASSERT_NE(item, nullptr);
    // In the world this is (100, 200), well above the two fixture items, which end at y = 110, so
    // the tap below can only mean this item.
    item->setPosition(0, 100);
    menu->addChild(item);
    tap(Vec2(100, 200));
    EXPECT_EQ(handler->senders, std::vector<Ref*>{item});
}

TEST_F(MenuTouchTest, CallbackMayRemoveTheMenusLayerWithCleanup) {
    // This runs while the menu is still handling the release. The tree alone held the nodes, so
    // the removal gives up the menu, the item and the callback in use; the menu has to finish the
    // release without touching freed memory.
    a->setCallback([this](Ref* sender) {
        senders.push_back(sender);
        layer->removeFromParentAndCleanup(true);
    });
    tap(kOnA);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Later touches reach nothing that was freed.
    tap(kOnA);
    Director::instance().step(kFrame);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(MenuTouchTest, CallbackMayReplaceTheRunningScene) {
    a->setCallback([this](Ref* sender) {
        senders.push_back(sender);
        scene->removeAllChildrenWithCleanup(true);
        Director::instance().replaceScene(Scene::create());
    });
    down(kOnA);
    up(kOnA);
    // These steps take the director through the scene change. From here on the fixture's scene and
    // node pointers may be stale, so the test reads only `senders`.
    Director::instance().step(kFrame);
    Director::instance().step(kFrame);
    tap(kOnA);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(MenuTouchTest, MenuRegistersOneListenerAndTakesItAwayWhenDestroyed) {
    const size_t before = EventDispatcher::instance().getListenerCount();
    RefPtr<Menu> other = Menu::create();
    // The listener is registered on creation, even for a menu that has no items and is not on the
    // stage.
    EXPECT_EQ(EventDispatcher::instance().getListenerCount(), before + 1);
    other = nullptr;
    // The autorelease pool may still hold the new menu after the pointer lets go, so only draining
    // it brings the destructor, and with it the listener's removal, about.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(EventDispatcher::instance().getListenerCount(), before);
}

}  // namespace
