// The free-coins and free-gems panels: their layout, the order in which closing informs the
// owner and removes the panel, the gems get button that leaves without informing, and the
// coins get button whose watched video the shared game state pays.
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/ui/TQPopLayer.h"
#include "tests/game/toolbar/ToolbarTestSupport.h"

using namespace engine;
using namespace toolbartest;

namespace {

// Notes each call with whether the panel was still in the scene and how many button sounds
// had been played by then.
class RecordingOwner : public UI_PurchaseCoinsDelegate, public UI_PurchaseGemsDelegate {
public:
    void onPurchaseCoinsSucceeded() override { note("coins succeeded"); }
    void onClosePurchaseCoins() override { note("coins closed"); }
    void onPurchaseGemsSucceeded() override { note("gems succeeded"); }
    void onClosePurchaseGems() override { note("gems closed"); }

    // One list for both panel kinds, so the order between two callbacks can be compared directly.
    std::vector<std::string> calls;
    // Not owned. It is the panel opened last, as open() sets it anew for each one.
    Node* panel = nullptr;
    SilentAudioBackend* audio = nullptr;

private:
    // Builds one line per call, such as "coins closed attached sounds=1". Being attached proves
    // that the removal comes later, and the sound count proves that the click was heard before the
    // callback.
    void note(const std::string& what) {
        const bool attached = panel && panel->getParent();
        const size_t sounds = audio ? audio->callsOf("playEffect").size() : 0;
        calls.push_back(what + (attached ? " attached" : " detached") + " sounds=" + std::to_string(sounds));
    }
};

class FreePanelsTest : public ToolbarTest {
protected:
    void SetUp() override {
        // Has to come first: the picture setup and the audio device used below rely on the
        // prepared world.
        ToolbarTest::SetUp();
        // The sizes matter, not just the names: the expected positions below are worked out from
        // the 500 x 540 frame and the 80 x 80 close button.
        addPicture("ui_tck_3.png", 500, 540);
        addPicture("ui_gban_1.png", 80, 80);
        addPicture("ui_gban_2.png", 80, 80);
        addPicture("ui_freecoins.png", 280, 60);
        addPicture("ui_freegems.png", 280, 60);
        addPicture("ui_jbuz_4.png", 400, 160);
        addPicture("ui_jbuz_5.png", 400, 160);
        addPicture("ui_fc_an_1.png", 220, 80);
        addPicture("ui_fc_an_2.png", 220, 80);
        owner.audio = audio;
    }

    template <class Panel, class Delegate>
    Panel* open(Delegate* delegate) {
        // A failed creation is reported here and returned as null, so callers assert the result
        // before using it.
        Panel* panel = Panel::create(delegate);
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        scene->addChild(panel, 110);
        // Set before a button can be pressed, so that the first callback can already look at the
        // panel's parent.
        owner.panel = panel;
        step(20);  // the panel has grown to full size
        return panel;
    }

    RecordingOwner owner;
};

TEST_F(FreePanelsTest, BothPanelsShowTheirPicturesOnTheSharedFrame) {
    auto* coins = open<UI_PurchaseCoinsLayer>(static_cast<UI_PurchaseCoinsDelegate*>(&owner));
    auto* gems = open<UI_PurchaseGemsLayer>(static_cast<UI_PurchaseGemsDelegate*>(&owner));
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(gems, nullptr);
    struct Expected {
        Sprite* panel;
        Sprite* title;
        Sprite* message;
        MenuItemImage* get;
        MenuItemImage* close;
        const char* titlePicture;
        const char* messagePicture;
        // The one layout value that differs between the two: the coins message is enlarged to 1.2,
        // the gems message keeps its size.
        float messageScale;
    };
    const Expected rows[] = {
        {coins->getPanel(), coins->getTitleSprite(), coins->getMessageSprite(), coins->getGetItem(),
         coins->getCloseItem(), "ui_freecoins.png", "ui_jbuz_4.png", 1.2f},
        {gems->getPanel(), gems->getTitleSprite(), gems->getMessageSprite(), gems->getGetItem(),
         gems->getCloseItem(), "ui_freegems.png", "ui_jbuz_5.png", 1.0f},
    };
    for (const Expected& row : rows) {
        // Names the row in a failure message, as both rows run through the same checks.
        SCOPED_TRACE(row.titlePicture);
        ASSERT_NE(row.panel, nullptr);
        EXPECT_TRUE(showsPicture(row.panel, "ui_tck_3.png"));
        EXPECT_EQ(row.panel->getPosition(), Vec2(320, 0.45f * kDesignHeight));
        EXPECT_FLOAT_EQ(row.panel->getScale(), 1.0f);
        ASSERT_NE(row.title, nullptr);
        EXPECT_TRUE(showsPicture(row.title, row.titlePicture));
        // The title, the message and the get button's menu share x = 250, the middle of the 500
        // wide frame.
        EXPECT_EQ(row.title->getPosition(), Vec2(250, 450));
        ASSERT_NE(row.message, nullptr);
        EXPECT_TRUE(showsPicture(row.message, row.messagePicture));
        EXPECT_EQ(row.message->getPosition(), Vec2(250, 307));
        EXPECT_FLOAT_EQ(row.message->getScale(), row.messageScale);
        ASSERT_NE(row.get, nullptr);
        EXPECT_TRUE(showsPicture(row.get, "ui_fc_an_1.png"));
        // The placement is held by the menu around the button, so the parent's position is
        // compared and not the item's own.
        EXPECT_EQ(row.get->getParent()->getPosition(), Vec2(250, 125));
        // Placement B overhangs the top-right corner.
        ASSERT_NE(row.close, nullptr);
        EXPECT_TRUE(showsPicture(row.close, "ui_gban_1.png"));
        // Works out to (464, 532). Half of the button's 80 units added to that reaches 504 and
        // 572, past the frame's 500 and 540.
        EXPECT_EQ(row.close->getPosition(), Vec2(500 - 80 * 0.45f, 540 - 80 * 0.1f));
    }
    // The plain layer start: the back key stays off for the panels.
    EXPECT_FALSE(coins->isKeypadEnabled());
    EXPECT_FALSE(gems->isKeypadEnabled());
}

TEST_F(FreePanelsTest, ClosingInformsSucceededThenClosedAndRemovesLast) {
    auto* coins = open<UI_PurchaseCoinsLayer>(static_cast<UI_PurchaseCoinsDelegate*>(&owner));
    ASSERT_NE(coins, nullptr);
    tapNode(coins->getCloseItem());  // through the touch path: the pop layer lets its own buttons work
    // Both callbacks find the panel still on the scene and the click already heard. The empty
    // scene afterwards shows that the removal was the last step.
    const std::vector<std::string> coinsExpected = {"coins succeeded attached sounds=1",
                                                    "coins closed attached sounds=1"};
    EXPECT_EQ(owner.calls, coinsExpected);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // Clears the owner's list but not the audio record, so the gems lines below count from the
    // coins click and say sounds=2.
    owner.calls.clear();
    auto* gems = open<UI_PurchaseGemsLayer>(static_cast<UI_PurchaseGemsDelegate*>(&owner));
    ASSERT_NE(gems, nullptr);
    gems->goBack(gems->getCloseItem());
    const std::vector<std::string> gemsExpected = {"gems succeeded attached sounds=2",
                                                   "gems closed attached sounds=2"};
    EXPECT_EQ(owner.calls, gemsExpected);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sub_button.mp3", "sub_button.mp3"}));
}

TEST_F(FreePanelsTest, WithoutDelegateTheCloseButtonOnlyRemoves) {
    // A bare nullptr would give the template no delegate type to deduce, hence the cast.
    auto* coins = open<UI_PurchaseCoinsLayer>(static_cast<UI_PurchaseCoinsDelegate*>(nullptr));
    auto* gems = open<UI_PurchaseGemsLayer>(static_cast<UI_PurchaseGemsDelegate*>(nullptr));
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(gems, nullptr);
    // No sender is passed: closing must not depend on which button was pressed.
    coins->goBack(nullptr);
    gems->goBack(nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(FreePanelsTest, TheGemsGetButtonLeavesForTheMiniGamesWithoutInforming) {
    auto* gems = open<UI_PurchaseGemsLayer>(static_cast<UI_PurchaseGemsDelegate*>(&owner));
    ASSERT_NE(gems, nullptr);
    tapNode(gems->getGetItem());
    EXPECT_TRUE(owner.calls.empty());
    // The panel has left before the scene change takes effect, so it cannot be waiting there on
    // the way back.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub_button.mp3"});
    // The change to the new scene is carried out with the next frame, so the running scene is read
    // after it.
    step();
    Scene* menu = Director::instance().getRunningScene();
    ASSERT_NE(menu, scene);
    // The new scene was pushed on top and did not replace the old one, which is what lets popScene
    // return to it below.
    EXPECT_EQ(Director::instance().getSceneStackSize(), 2u);

    // Back from the menu, the scene that opened the panel shows again, without it.
    Director::instance().popScene();
    step();
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(FreePanelsTest, TheCoinsGetButtonAsksForOneVideoUntilItIsPaidAndAWatchedOnePaysFiftyCoins) {
    // A balance other than zero, so that a payment which overwrote it instead of adding to it
    // would show.
    SettingsStore::instance().setIntegerForKey(GameKeys::My_Coins.name, 120);
    completeEveryRewardedVideo();
    int changes = 0;
    // Serves just as the key under which the observer is registered and later removed.
    RefPtr<Node> listener(Node::create());
    NotificationCenter::instance().addObserver(listener.get(), [&](Ref*) { ++changes; },
                                               GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);

    auto* coins = open<UI_PurchaseCoinsLayer>(static_cast<UI_PurchaseCoinsDelegate*>(&owner));
    ASSERT_NE(coins, nullptr);
    tapNode(coins->getGetItem());
    coins->clickGetCallback(coins->getGetItem());  // a second press before the answer
    // Two presses, one request: the second is ignored while the first video is still unpaid.
    EXPECT_EQ(hostCallCount("loadRewardedVideo"), 1u);
    EXPECT_EQ(coins->getParent(), scene);  // the panel stays
    EXPECT_TRUE(owner.calls.empty());

    // The shared game state pays on the next frame, once per watched video.
    EXPECT_EQ(SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0), 120);
    step();
    EXPECT_EQ(SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0), 170);
    // One payment posts one notification, so the listeners are not told twice about the same
    // video.
    EXPECT_EQ(changes, 1);
    // Paid: the button asks again.
    coins->clickGetCallback(coins->getGetItem());
    EXPECT_EQ(hostCallCount("loadRewardedVideo"), 2u);
    step();
    EXPECT_EQ(SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0), 220);
    EXPECT_EQ(changes, 2);

    // Closing afterwards pays nothing and overwrites nothing: the balance stays as credited.
    coins->goBack(nullptr);
    // One more frame, so that a late payment or write caused by the closing would show in the
    // balance.
    step();
    EXPECT_EQ(SettingsStore::instance().getIntegerForKey(GameKeys::My_Coins.name, 0), 220);
    // The observer holds a reference to the local counter, so it has to go before the test
    // returns.
    NotificationCenter::instance().removeAllObservers(listener.get());
}

TEST_F(FreePanelsTest, AnOwnerThatRemovesThePanelInItsCallbackIsSafe) {
    struct RemovingOwner : UI_PurchaseCoinsDelegate {
        void onPurchaseCoinsSucceeded() override {
            // Takes the panel off the scene in the middle of goBack, which still has its second
            // callback to make and its own removal to do.
            if (panel) panel->removeFromParentAndCleanup(true);
        }
        void onClosePurchaseCoins() override { ++closed; }
        Node* panel = nullptr;
        int closed = 0;
    } remover;
    auto* coins = open<UI_PurchaseCoinsLayer>(static_cast<UI_PurchaseCoinsDelegate*>(&remover));
    ASSERT_NE(coins, nullptr);
    // open() enters the panel in the fixture's owner, not in this one, so it is set by hand.
    remover.panel = coins;
    coins->goBack(nullptr);
    // The second callback still arrives, and exactly once, although the first one has already
    // removed the panel.
    EXPECT_EQ(remover.closed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
