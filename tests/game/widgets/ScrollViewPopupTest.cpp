// The scroll pop-up: the grid built from its delegate, touch gating, drags that disable the
// items, the cancel close, and the two menu variants it is built from.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "game/ui/TQMenu.h"
#include "game/ui/TQMenuLockItemImage.h"
#include "game/ui/TQPopLayer.h"
#include "game/ui/TQScrollView.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace {

using gameuitest::GameUiTest;

// Opens the scroll pop-up on a fake delegate, drives it with synthetic touches and frame steps,
// and checks layout, item state, sounds and host calls. GridSource answers the layout questions
// and records what it was asked, what was tapped and what state the pop-up was in when it
// announced its close. The fixture's open() shows the pop-up and links its scroll view back into
// the source, so it has to run before anything that reads view or cancels.
class GridSource : public TQScrollViewDelegate {
public:
    GridSource(int count, int perRow) : count(count), perRow(perRow) {}
    int numberOfCellInScrollView(TQScrollView*) override { return count; }
    int numberOfCellInARow(TQScrollView*) override { return perRow; }
    engine::Size sizeOfCellInScrollView(TQScrollView*) override { return engine::Size(200, 300); }
    engine::MenuItem* itemInScrollViewAtIndex(TQScrollView*, int index) override {
        asked.push_back(index);
        // The callback keeps a raw pointer to this source, so no item may be tapped once the
        // source has gone out of scope.
        return engine::MenuItemImage::create("cell.png", "cell.png",
                                             engine::MenuCallback([this, index](engine::Ref*) { tapped.push_back(index); }));
    }
    void scrollViewWillClose() override {
        ++closes;
        closingWhenTold = view && view->isClosing();
        // The view's parent is the pop layer and that layer's parent is the scene, so two steps up
        // being non-null means the pop-up is still attached.
        popStillShown = view && view->getParent() && view->getParent()->getParent();
    }
    int count, perRow;
    std::vector<int> asked, tapped;
    int closes = 0;
    // Both start at the value the cancel test rejects, so a callback that never ran cannot pass.
    bool closingWhenTold = true, popStillShown = false;
    // Not owned, and null until open() sets it; the callback's && checks allow for that.
    TQScrollView* view = nullptr;
};

class ScrollViewPopupTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        addPicture("cell.png", 100, 100);
        addPicture("ui_slt.png", 320, 48);
        addPicture("ui_choose.png", 120, 32);
        addPicture("ui_cancel.png", 56, 40);
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        // The raw pointer is taken before the move hands the backend to the audio engine, and is
        // good only while that backend stays installed.
        audio = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        std::ofstream(root / "package" / "sub_button.mp3") << "sound";
    }
    // Uses EXPECT because ASSERT macros need a function returning void; after a failure the test
    // runs on with a null pop or view.
    TQUI::TQPopLayer* open(GridSource& source) {
        TQUI::TQPopLayer* pop = TQScrollView::showPopupScrollViewWithDelegate(&source);
        EXPECT_NE(pop, nullptr);
        view = pop ? dynamic_cast<TQScrollView*>(pop->getChildren().front()) : nullptr;
        EXPECT_NE(view, nullptr);
        source.view = view;
        return pop;
    }
    std::vector<engine::MenuItem*> items() const {
        std::vector<engine::MenuItem*> out;
        for (engine::Node* child : view->getItemsMenu()->getChildren())
            out.push_back(dynamic_cast<engine::MenuItem*>(child));
        return out;
    }
    // The member pointer picks the phase, and the constant 1 makes began, moved and ended belong
    // to one touch.
    void touch(void (engine::EventDispatcher::*phase)(const std::vector<engine::TouchInput>&), float x, float y) {
        (engine::EventDispatcher::instance().*phase)({at(1, x, y)});
    }
    engine::SilentAudioBackend* audio = nullptr;
    TQScrollView* view = nullptr;
};

TEST_F(ScrollViewPopupTest, SevenItemsInRowsOfThreeHangFromTheirCellTops) {
    GridSource source(7, 3);
    TQUI::TQPopLayer* pop = open(source);
    EXPECT_EQ(pop->getParent(), scene);
    EXPECT_EQ(pop->getLocalZOrder(), 10);
    EXPECT_FALSE(pop->getIsSelfDismiss());
    EXPECT_EQ(view->getViewSize(), engine::Size(640, 1136));
    // Three rows of 300 plus another 300 above them give 1200, so the row tops hang at 900, 600
    // and 300. Column centres are 200 * column + 100.
    EXPECT_EQ(view->getContainer()->getContentSize(), engine::Size(640, 1200));
    EXPECT_TRUE(view->isTouchGateOn());
    EXPECT_EQ(source.asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    const std::vector<engine::MenuItem*> grid = items();
    ASSERT_EQ(grid.size(), 7u);
    const engine::Vec2 expected[] = {{100, 900}, {300, 900}, {500, 900}, {100, 600},
                                     {300, 600}, {500, 600}, {100, 300}};
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(grid[i]->getPosition(), expected[i]) << i;
        EXPECT_EQ(grid[i]->getAnchorPoint(), engine::Vec2(0.5f, 1));
        // No frame has been stepped yet, so the items are still at the small scale the opening
        // animation starts from.
        EXPECT_FLOAT_EQ(grid[i]->getScaleX(), 0.1f);
    }
    // The top of the content shows: its top edge sits on the view's top edge.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 1136 - 1200);

    EXPECT_EQ(gametest::hostCallLines(*bridge), (std::vector<std::string>{"showAD(false)"}));
    // One frame beyond 0.3 s makes sure the opening animation has reached its end values.
    step(gametest::framesIn(0.3f) + 1);
    EXPECT_EQ(pop->getOpacity(), 150);
    EXPECT_FLOAT_EQ(grid[6]->getScaleX(), 1.0f);
}

TEST_F(ScrollViewPopupTest, ContentThatFitsTakesNoTouchesButItsItemsStillDo) {
    GridSource source(6, 3);
    open(source);
    // Two rows give 2 * 300 + 300 = 900, less than the view's 1136, so the gate stays off.
    EXPECT_EQ(view->getContainer()->getContentSize().height, 900);
    EXPECT_FALSE(view->isTouchGateOn());
    step(gametest::framesIn(0.3f) + 1);

    const std::vector<engine::MenuItem*> grid = items();
    ASSERT_EQ(grid.size(), 6u);
    const engine::Vec2 offset = view->getContentOffset();
    const engine::Vec2 centre = gametest::worldCentre(grid[4]);
    tap(centre.x, centre.y);
    EXPECT_EQ(source.tapped, (std::vector<int>{4}));

    // A drag between the items moves nothing.
    touch(&engine::EventDispatcher::dispatchTouchesBegan, 200, 400);
    // The pictures are 100 wide and centred on 100 and 300, so x = 200 falls in the bare strip
    // between them.
    touch(&engine::EventDispatcher::dispatchTouchesMoved, 200, 600);
    touch(&engine::EventDispatcher::dispatchTouchesEnded, 200, 600);
    EXPECT_EQ(view->getContentOffset(), offset);
}

TEST_F(ScrollViewPopupTest, ADragDisablesTheItemsUntilTheFingerLifts) {
    GridSource source(7, 3);
    open(source);
    step(gametest::framesIn(0.3f) + 1);
    const std::vector<engine::MenuItem*> grid = items();

    touch(&engine::EventDispatcher::dispatchTouchesBegan, 200, 500);  // between two columns
    touch(&engine::EventDispatcher::dispatchTouchesMoved, 200, 503);
    EXPECT_TRUE(view->getItemsMenu()->isEnabled());  // a shaky tap is not a drag
    // The finger is now 43 from where it began, against 3 before; the drag threshold has to lie
    // between the two.
    touch(&engine::EventDispatcher::dispatchTouchesMoved, 200, 543);
    EXPECT_FALSE(view->getItemsMenu()->isEnabled());
    for (engine::MenuItem* item : grid) EXPECT_FALSE(item->isEnabled());

    touch(&engine::EventDispatcher::dispatchTouchesEnded, 200, 543);
    EXPECT_TRUE(view->getItemsMenu()->isEnabled());
    for (engine::MenuItem* item : grid) EXPECT_TRUE(item->isEnabled());
}

TEST_F(ScrollViewPopupTest, CancelTellsTheDelegateFirstThenShrinksFadesAndRemoves) {
    GridSource source(7, 3);
    TQUI::TQPopLayer* pop = open(source);
    // Keeps the layer alive after the scene drops it, so its parent can still be read at the end.
    engine::RefPtr<TQUI::TQPopLayer> held(pop);
    step(gametest::framesIn(0.3f) + 1);
    // Something added above the pop-up later must not be taken for it.
    engine::Node* later = engine::Node::create();
    // Order 20 puts this node above the pop-up's 10; a close that removed the topmost child would
    // take it instead.
    scene->addChild(later, 20);

    const engine::Vec2 cancel = gametest::worldCentre(view->getCancelMenu()->getChildren().front());
    tap(cancel.x, cancel.y);
    EXPECT_EQ(source.closes, 1);
    EXPECT_FALSE(source.closingWhenTold);
    EXPECT_TRUE(source.popStillShown);
    EXPECT_EQ(gametest::effectCount(*audio, "sub_button.mp3"), 1);
    EXPECT_EQ(gametest::hostCallLines(*bridge), (std::vector<std::string>{"showAD(false)", "showAD(true)"}));
    // Items go dead at the cancel tap itself, before any closing frame has run.
    for (engine::MenuItem* item : items()) EXPECT_FALSE(item->isEnabled());

    tap(cancel.x, cancel.y);  // a second tap while closing changes nothing
    EXPECT_EQ(source.closes, 1);

    // Halfway through the close the pop-up must still be in the scene with its items already
    // shrinking.
    step(gametest::framesIn(0.15f));
    EXPECT_EQ(pop->getParent(), scene);
    EXPECT_LT(items()[0]->getScaleX(), 1.0f);
    // The other half of the 0.3 s, with two spare frames for the removal that follows the
    // animation.
    step(gametest::framesIn(0.15f) + 2);
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(later->getParent(), scene);
    EXPECT_EQ(gametest::hostCallLines(*bridge).size(), 2u);
}

TEST_F(ScrollViewPopupTest, BadDelegateAnswersAreSoftened) {
    // Has to exist before open(), since the warning is logged while the grid is being built.
    engine::LogCapture log;
    // Zero items per row leaves no way to split the items into rows; all three must still appear.
    GridSource source(3, 0);
    open(source);
    EXPECT_TRUE(log.contains("items per row"));
    EXPECT_EQ(items().size(), 3u);
    EXPECT_EQ(TQScrollView::showPopupScrollViewWithDelegate(nullptr), nullptr);
}

TEST_F(ScrollViewPopupTest, MenuLeavingTheStageKeepsAHeldItemSelected) {
    auto* item = engine::MenuItemImage::create("cell.png", "cell.png");
    TQMenu* menu = TQMenu::createWithArray({item});
    ASSERT_NE(menu, nullptr);
    engine::RefPtr<TQMenu> held(menu);
    menu->setPosition(320, 500);
    scene->addChild(menu);
    touch(&engine::EventDispatcher::dispatchTouchesBegan, 320, 500);
    ASSERT_TRUE(item->isSelected());
    // The touch is still down here and no ended event follows, so the selected state must survive
    // the removal alone.
    menu->removeFromParentAndCleanup(true);
    EXPECT_TRUE(item->isSelected());
}

TEST_F(ScrollViewPopupTest, LockItemIsAnImageItemWithAnEmptySlot) {
    int taps = 0;
    TQMenuLockItemImage* item =
        TQMenuLockItemImage::createLockItem("cell.png", "cell.png", "cell.png", [&](engine::Ref*) { ++taps; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLockObject(), nullptr);
    // The nullptr ends the variadic list of items.
    scene->addChild(engine::Menu::create(item, nullptr));
    tap(320, 568);  // a menu sits at the window centre with its items
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(TQMenuLockItemImage::createLockItem("missing.png", "cell.png", nullptr, nullptr), nullptr);
}

}  // namespace
