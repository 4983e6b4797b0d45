// The pop-ups that no screen opens yet: the level-required pop-up, the prop pop-up and the
// unlock-with-gems pop-up.
#include <string>
#include <vector>

#include "MgScreensTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/minigames/framework/MiniGameCommomPopLayer.h"
#include "game/minigames/framework/MiniGameLevel.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGamePropInfo.h"
#include "game/minigames/framework/MiniGamePurchaseFinishedDelegate.h"
#include "game/minigames/framework/MiniGamePurchasePopLayer.h"

namespace {

using mgscreenstest::MgScreensTest;

class PopUpsTest : public MgScreensTest {};

TEST_F(PopUpsTest, LevelPopUpShowsTheLevelOfTheCurrentGameAndOkClosesSilently) {
    // Set before the pop-up is created, which must show level 6 for game 4 in place of the
    // fixture's game 1.
    globle_GameId = 4;
    pushGameScene();
    MiniGameLevel* popUp = MiniGameLevel::create();
    ASSERT_NE(popUp, nullptr);
    gameScene->addChild(popUp, 10);
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showAD(true)"});
    EXPECT_EQ(glyphs(popUp->getLevelLabel()), "shuzi2-6.png");
    stepSeconds(0.4f);
    tap(20, 20);
    EXPECT_EQ(game->tapsBelow, 0);
    // Holds the pop-up past its removal, so that the parent can be read after the OK tap.
    engine::RefPtr<MiniGameLevel> watch(popUp);
    tapNode(popUp->getOkItem());
    EXPECT_EQ(watch->getParent(), nullptr);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(MiniGameLevel::requiredLevel(8), 10);
    // Id 9 has no level of its own and yields 0.
    EXPECT_EQ(MiniGameLevel::requiredLevel(9), 0);
}

TEST_F(PopUpsTest, PropPopUpHandsItsRecordOnAndUseOpensAMenuThatKeepsIt) {
    // An earlier record is put in place first, so that the check after scene() proves a
    // replacement and not just a first store.
    MiniGamePropInfo* earlier = MiniGamePropInfo::create();
    MiniGameSharedService::getGameInstance()->setPropInfoNode(earlier);
    engine::RefPtr<MiniGamePropInfo> record(MiniGamePropInfo::create());
    engine::Scene* scene = MiniGameCommomPopLayer::scene(record.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), record.get());
    engine::Director::instance().pushScene(scene);
    step();
    MiniGameCommomPopLayer* popUp = gametest::firstChildOf<MiniGameCommomPopLayer>(scene);
    ASSERT_NE(popUp, nullptr);
    stepSeconds(0.4f);
    EXPECT_EQ(popUp->getPopLayer()->getOpacity(), 150);

    tapNode(popUp->getUseItem());
    step();
    // Base, the pop-up's own scene and the menu: the scene stays on the stack even though the
    // pop-up has been taken out of it.
    EXPECT_EQ(stackSize(), 3u);
    EXPECT_NE(gametest::firstChildOf<MiniGameMainPage>(running()), nullptr);
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), record.get());
    EXPECT_TRUE(gametest::childrenOf<MiniGameCommomPopLayer>(scene).empty());
    EXPECT_TRUE(effects().empty());

    // The contrast to the use button: a menu opened directly for a game clears the record, while
    // the one opened by "use" had to leave it alone.
    MiniGameMainPage::scene(6, false);
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getPropInfoNode(), nullptr);
}

TEST_F(PopUpsTest, PropPopUpBuyAndCloseOnlyRemoveIt) {
    for (int button = 0; button < 2; ++button) {
        pushGameScene();
        engine::Scene* scene = MiniGameCommomPopLayer::scene(nullptr);
        MiniGameCommomPopLayer* popUp = gametest::firstChildOf<MiniGameCommomPopLayer>(scene);
        ASSERT_NE(popUp, nullptr);
        // Here the scene is added as an ordinary child of the game scene and not pushed, so the
        // game stays the running scene.
        gameScene->addChild(scene, 10);
        stepSeconds(0.4f);
        tap(20, 20);
        EXPECT_EQ(game->tapsBelow, 0);
        tapNode(button == 0 ? popUp->getBuyItem() : popUp->getCloseItem());
        EXPECT_TRUE(gametest::childrenOf<MiniGameCommomPopLayer>(scene).empty()) << button;
        EXPECT_EQ(stackSize(), 2u + button);
    }
}

// --- unlock with gems ----------------------------------------------------------------------

class RecordingBuyer : public MiniGamePurchaseFinishedDelegate {
public:
    void purchaseFinished(engine::Node* node) override {
        ++calls;
        lastNode = node;
    }
    int calls = 0;
    // A non-null start value that is only compared and not dereferenced. A null found here later
    // must therefore have come from a purchaseFinished() call.
    engine::Node* lastNode = reinterpret_cast<engine::Node*>(1);
};

class PurchaseTest : public MgScreensTest {
protected:
    // The balance is written before the pop-up is made, so that its label and its unlock button
    // start from it. Repeated calls push another game scene and let holder refer to the new
    // pop-up.
    MiniGamePurchasePopLayer* open(int balance, int price) {
        writeSetting(GameKeys::My_Gems, balance);
        pushGameScene();
        holder = MiniGamePurchasePopLayer::scene(price, &buyer);
        popUp = gametest::firstChildOf<MiniGamePurchasePopLayer>(holder.get());
        EXPECT_NE(popUp, nullptr);
        gameScene->addChild(holder.get(), 50);
        stepSeconds(0.6f);
        return popUp;
    }
    // Declared before holder, so it is destroyed after it and the pointer passed to scene()
    // outlives the fixture's reference to the pop-up.
    RecordingBuyer buyer;
    engine::RefPtr<engine::Node> holder;  // kept to look at after it has gone
    MiniGamePurchasePopLayer* popUp = nullptr;
};

TEST_F(PurchaseTest, ShowsBalanceAndPriceAndPaysExactlyTheBalance) {
    // The edge case of a balance equal to the price: 300 - 300 leaves 0 and the purchase must go
    // through.
    open(300, 300);
    EXPECT_EQ(glyphs(popUp->getBalanceLabel()), "hs_3.png hs_0.png hs_0.png");
    EXPECT_EQ(glyphs(popUp->getPriceLabel()), "time_3.png time_0.png time_0.png");
    // The price's digits lie inside their plate.
    engine::Node* plate = popUp->getPriceLabel()->getParent();
    ASSERT_NE(plate, nullptr);
    for (const auto& glyph : popUp->getPriceLabel()->getGlyphSprites()) {
        // The lower and upper edges of each digit go through world space into the plate's space,
        // so that scaling on either side is counted. The 0.01 allows for float rounding.
        const engine::Vec2 low = plate->convertToNodeSpace(glyph->convertToWorldSpace(engine::Vec2()));
        const engine::Vec2 high =
            plate->convertToNodeSpace(glyph->convertToWorldSpace(engine::Vec2(0, glyph->getContentSize().height)));
        EXPECT_GE(low.y, -0.01f);
        EXPECT_LE(high.y, plate->getContentSize().height + 0.01f);
    }
    EXPECT_EQ(popUp->getPopLayer()->getOpacity(), 150);
    tap(20, 20);
    EXPECT_EQ(game->tapsBelow, 0);

    tapNode(popUp->getUnlockItem());
    EXPECT_EQ(storedInt("My_Gems"), 0);
    EXPECT_EQ(buyer.calls, 1);
    // The buyer is told with a null node, which differs from the recorder's start value.
    EXPECT_EQ(buyer.lastNode, nullptr);
    EXPECT_EQ(holder->getParent(), nullptr) << "the node scene() made goes";
    EXPECT_EQ(effects(), std::vector<std::string>{"button.wav"});
}

TEST_F(PurchaseTest, BelowThePriceUnlockIsGreyAndDoesNothing) {
    // One gem short of the price, the closest balance that must be refused.
    open(299, 300);
    ASSERT_NE(popUp->getUnlockItem(), nullptr);
    EXPECT_FALSE(popUp->getUnlockItem()->isEnabled());
    tapNode(popUp->getUnlockItem());
    EXPECT_EQ(storedInt("My_Gems"), 299);
    EXPECT_EQ(buyer.calls, 0);
    // A tap on the grey button has to leave the pop-up open as well, not just the balance
    // untouched.
    EXPECT_EQ(holder->getParent(), gameScene);
}

TEST_F(PurchaseTest, CloseAndPlayChangeNoBalanceAndTellNoOne) {
    open(500, 300);
    tapNode(popUp->getCloseItem());
    EXPECT_EQ(holder->getParent(), nullptr);

    open(500, 300);
    tapNode(popUp->getPlayItem());
    // The menu becomes the running scene with the next frame, so it cannot be looked for right
    // after the tap.
    step();
    EXPECT_NE(gametest::firstChildOf<MiniGameMainPage>(running()), nullptr);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(storedInt("My_Gems"), 500);
    EXPECT_EQ(buyer.calls, 0);
}

TEST_F(PurchaseTest, PaysFromTheBalanceHeldAtTheTapNeverBelowZero) {
    struct Case {
        int atTap;
        int left;
        int calls;
    };
    // Both cases open with 400 gems, enough to enable the button. With 450 at the tap, 450 - 300
    // leaves 150 and the buyer is told once; with 100 the price is not covered, so the 100 stay
    // and no call is made. The pop-up closes either way.
    for (const Case& c : {Case{450, 150, 1}, Case{100, 100, 0}}) {
        // The buyer is shared by both passes, so its count has to start again.
        buyer.calls = 0;
        open(400, 300);
        writeSetting(GameKeys::My_Gems, c.atTap);  // changed while the pop-up was up
        tapNode(popUp->getUnlockItem());
        EXPECT_EQ(storedInt("My_Gems"), c.left) << c.atTap;
        EXPECT_EQ(buyer.calls, c.calls) << c.atTap;
        EXPECT_EQ(holder->getParent(), nullptr);
    }
}

}  // namespace
