// The add-shortcut prompt: the offer counter (every fifth offer shows it), the button's
// forced offer, acceptance and closing, and the prompt's place above every scene.
#include <string>
#include <vector>

#include "PromoTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/ui/TQAddShortcutSprite.h"

namespace {

using promotest::PromoTest;

// Drives the prompt singleton both directly and through its button, and checks the stored counter,
// the analytics events and the children of the overlay node. An offer is counted and logged at
// once, but the dialog is built on the next frame, so the tests step once between asking and
// looking. The counter and the accepted flag live in the settings file that the fixture makes anew
// for each test.
class AddShortcutTest : public PromoTest {
protected:
    TQAddShortcut* prompt() const { return TQAddShortcut::getInstance(); }
    // An add-to-home-screen button in the scene, grown in.
    TQAddShortcutSprite* addButton() {
        TQAddShortcutSprite* button = TQAddShortcutSprite::create();
        button->setPosition(320, 200);
        scene->addChild(button);
        stepSeconds(1.0f);
        return button;
    }
    // Counts automatic displays alone; a display forced by the button is logged under another
    // name. Each comparison adds 0 or 1 to the sum.
    int autoEvents() const {
        int n = 0;
        for (const std::string& e : events()) n += e == "AutoDisplay3355kInterstitial";
        return n;
    }
};

// Offers 1 to 4 raise the stored counter without showing anything; the fifth logs its event at
// once and shows the dialog one frame later.
TEST_F(AddShortcutTest, EveryFifthCountedOfferShowsThePromptOnTheNextFrame) {
    for (int offer = 1; offer <= 4; ++offer) {
        prompt()->showDialog(false);
        step();
        EXPECT_FALSE(prompt()->isDialogShown()) << "offer " << offer;
        EXPECT_EQ(storedInt("UDK_RESUME_APP_NUM"), offer) << "each offer is counted and flushed";
    }
    EXPECT_EQ(autoEvents(), 0);

    prompt()->showDialog(false);
    EXPECT_EQ(autoEvents(), 1);
    EXPECT_FALSE(prompt()->isDialogShown()) << "built outside the caller's frame";
    step();
    ASSERT_TRUE(prompt()->isDialogShown());
    EXPECT_EQ(prompt()->getDialogNode()->getParent(), overlay);
    EXPECT_EQ(overlay->getChildrenCount(), 1u);

    // While it is open, offers are neither counted nor open a second prompt.
    prompt()->showDialog(false);
    prompt()->showDialog(true);
    step();
    EXPECT_EQ(storedInt("UDK_RESUME_APP_NUM"), 5);
    EXPECT_EQ(overlay->getChildrenCount(), 1u);
}

// The counter starts at 3, so the forced offer makes 4. It is shown although 4 is no multiple of
// five, and because it was counted, a single automatic offer is enough to reach 5.
TEST_F(AddShortcutTest, ButtonTapForcesAnOfferAndCloseStoresNothing) {
    writeSetting(GameKeys::UDK_RESUME_APP_NUM, 3);
    TQAddShortcutSprite* button = addButton();
    EXPECT_EQ(button->getContentSize(), button->getShortcutItem()->getContentSize());

    tapNode(button->getShortcutItem());
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"Display3355kInterstitial"});
    step();
    ASSERT_TRUE(prompt()->isDialogShown());
    EXPECT_EQ(storedInt("UDK_RESUME_APP_NUM"), 4);

    stepSeconds(0.3f);
    tapNode(prompt()->getDialogLayer()->getCloseItem());
    EXPECT_FALSE(prompt()->isDialogShown());
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
    EXPECT_EQ(effectCount("sub_button.mp3"), 1) << "the prompt's own buttons are silent";
    EXPECT_FALSE(storedBool("UDK_HAS_3355K_SHORTCUT"));
    EXPECT_EQ(hostCalls("addToScreen"), 0u);

    // The automatic offer that makes five shows it again.
    prompt()->showDialog(false);
    step();
    EXPECT_TRUE(prompt()->isDialogShown());
    EXPECT_EQ(autoEvents(), 1);
}

// Accepting has a lasting effect: the host is asked once, the flag is stored, buttons already on
// screen shrink away and new ones start hidden.
TEST_F(AddShortcutTest, AcceptingAddsTheShortcutShrinksButtonsAndEndsTheOffers) {
    TQAddShortcutSprite* button = addButton();
    prompt()->showDialog(true);
    step();
    stepSeconds(0.3f);
    ASSERT_TRUE(prompt()->isDialogShown());

    tapNode(prompt()->getDialogLayer()->getOkItem());
    EXPECT_EQ(hostCalls("addToScreen"), 1u);
    EXPECT_EQ(events().back(), "Click3355kOK");
    EXPECT_TRUE(storedBool("UDK_HAS_3355K_SHORTCUT"));
    EXPECT_FALSE(prompt()->isDialogShown());

    stepSeconds(0.35f);
    EXPECT_FLOAT_EQ(button->getShortcutItem()->getScale(), 0.0f);
    // Three more seconds would let a pulse that was still running scale the item up again.
    stepSeconds(3.0f);
    EXPECT_FLOAT_EQ(button->getShortcutItem()->getScale(), 0.0f) << "the pulse is stopped for good";

    const int count = storedInt("UDK_RESUME_APP_NUM");
    // Five automatic offers in a row would include a multiple of five whatever the counter held,
    // and the sixth is forced. All must be ignored without even being counted.
    for (bool force : {false, false, false, false, false, true}) prompt()->showDialog(force);
    step();
    EXPECT_FALSE(prompt()->isDialogShown());
    EXPECT_EQ(storedInt("UDK_RESUME_APP_NUM"), count);

    TQAddShortcutSprite* later = TQAddShortcutSprite::create();
    EXPECT_FALSE(later->getShortcutItem()->isVisible());
}

// The tap at the same point is first shown to reach the menu below, so that its silence later is
// due to the prompt.
TEST_F(AddShortcutTest, PromptStaysAcrossSceneChangesAndSwallowsTouchesBelow) {
    int belowTaps = 0;
    auto* below = engine::MenuItemImage::create("shortcut/add_2_screen.png", "shortcut/add_2_screen.png",
                                                [&](engine::Ref*) { ++belowTaps; });
    below->setPosition(100, 100);
    engine::Menu* menu = engine::Menu::create(below, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    step();
    tap(100, 100);
    ASSERT_EQ(belowTaps, 1);

    prompt()->showDialog(true);
    step();
    stepSeconds(0.3f);
    tap(100, 100);
    EXPECT_EQ(belowTaps, 1) << "the prompt takes the touch";

    // The prompt hangs on the overlay and not on the scene, so replacing the scene neither removes
    // it nor cuts its buttons off from touches.
    engine::Director::instance().replaceScene(engine::Scene::create());
    step(2);
    ASSERT_TRUE(prompt()->isDialogShown());
    tapNode(prompt()->getDialogLayer()->getCloseItem());
    EXPECT_FALSE(prompt()->isDialogShown()) << "its buttons still work over the new scene";
}

}  // namespace
