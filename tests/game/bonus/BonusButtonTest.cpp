// The daily-bonus button: its countdown on a fake wall clock (first start, due, one second
// short, a clock set back), its two looks, the reminders, the end after ten bonuses and an
// enable switch used before the face exists.
#include <string>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/ui/KWBonusMenuItem.h"
#include "game/ui/TQUtilities.h"
#include "tests/game/bonus/BonusTestSupport.h"

using namespace engine;
using namespace bonustest;

namespace {

// Puts the button into a running scene, moves frames and a fake wall clock, and reads back its
// label, glow, enabled state, stored settings and host calls. The bonus count and start time have
// to be stored before showButton, because the button acts on them when it enters the scene: it
// builds its face, starts its refresh and schedules reminders, or hides after ten bonuses. From
// then on it changes through its timed refresh, the refresh notification or setEnabled. TapTarget
// counts the taps that get through.
class TapTarget : public Ref {
public:
    void onTap(Ref*) { ++taps; }
    int taps = 0;
};

class BonusButtonTest : public BonusTest {
protected:
    // The button in a menu of an empty running scene, stepped once so that it has entered.
    KWBonusMenuItem* showButton() {
        Scene* scene = runEmptyScene();
        KWBonusMenuItem* item = makeButton();
        // The item list is variadic and ends at the null pointer.
        Menu* menu = Menu::create(item, nullptr);
        // With the menu at the origin, the button's position in the menu is also its position in
        // the scene.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        step();
        return item;
    }
    // Builds the button outside any scene. It has not entered yet, so it has no badge or label.
    KWBonusMenuItem* makeButton() {
        KWBonusMenuItem* item = KWBonusMenuItem::create(
            TQUtilities::getBonusPath("b1.png").c_str(), TQUtilities::getBonusPath("b2.png").c_str(),
            TQUtilities::getBonusPath("b3.png").c_str(), &target, menu_selector(TapTarget::onTap));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the null check below guards the positioning.
        EXPECT_NE(item, nullptr);
        if (item) item->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        return item;
    }
    static std::string labelText(KWBonusMenuItem* item) {
        // A missing label gives a marker text, so a comparison fails readably instead of crashing
        // on a null pointer.
        return item->getCountdownLabel() ? item->getCountdownLabel()->getString() : std::string("<none>");
    }
    // The glow is added and removed as a child, not shown and hidden, so its presence is the test.
    static bool glows(KWBonusMenuItem* item) { return item->getChildByTag(KWBonusMenuItem::kGlowTag) != nullptr; }
    // Keeps the button from being freed while the test still looks at it after a removal.
    RefPtr<KWBonusMenuItem> keep(KWBonusMenuItem* item) { return RefPtr<KWBonusMenuItem>(item); }

    // The button is given the plain address of this member, so the target has to live as long as
    // the button can be tapped.
    TapTarget target;
};

TEST_F(BonusButtonTest, FormatsHoursMinutesAndSecondsWithTwoDigitsEach) {
    KWBonusMenuItem* item = makeButton();
    struct Case {
        unsigned seconds;
        const char* text;
    };
    // Hours do not wrap into days: 86400 gives 24:00:00, and 360000 needs three digits.
    for (Case c : {Case{3600, "01:00:00"}, Case{3599, "00:59:59"}, Case{86400, "24:00:00"}, Case{0, "00:00:00"},
                   Case{61, "00:01:01"}, Case{36000 + 600 + 10, "10:10:10"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(item->formatlastTime(c.seconds), c.text) << c.seconds;
}

TEST_F(BonusButtonTest, FirstStartStoresTheTimeSchedulesRemindersAndCountsAnHour) {
    KWBonusMenuItem* item = showButton();
    // The start time is written when the button first enters. The tolerance allows for the clock
    // moving during the step.
    EXPECT_NEAR(storedDouble("TORVALE_BONUS_PRE_SAVE_TIME"), kStartTime, 1.0);
    EXPECT_EQ(labelText(item), "01:00:00");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(glows(item));
    EXPECT_TRUE(item->isRefreshScheduled());

    // Three reminders, a day apart, from an hour ahead; scheduling cancels the old ones first.
    const auto reminders = hostCallsNamed("setLocalNotification");
    ASSERT_EQ(reminders.size(), 3u);
    // The comma and the closing bracket pin the whole last argument, so 13600 or 36000 would not
    // match. The second delay is 3600 + 86400 = 90000.
    EXPECT_NE(reminders[0].find(",3600)"), std::string::npos) << reminders[0];
    EXPECT_NE(reminders[1].find(",90000)"), std::string::npos) << reminders[1];

    // The countdown follows the clock by whole seconds at its 0.1 s step.
    stepSeconds(61.5f);
    // After 61.5 seconds only 61 whole seconds count, leaving 3600 - 61 = 3539, which is 58
    // minutes and 59 seconds.
    EXPECT_EQ(labelText(item), "00:58:59");
    EXPECT_EQ(hostCallsNamed("setLocalNotification").size(), 3u);  // scheduled once only
}

TEST_F(BonusButtonTest, ReadyAfterTheDailyPeriodAndOneSecondShortIsStillCounting) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);
    // With one bonus taken the wait is the daily period of 86400 seconds, not the first hour. A
    // start 86399 seconds ago leaves exactly one second.
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 86399);
    KWBonusMenuItem* item = showButton();
    EXPECT_EQ(labelText(item), "00:00:01");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(glows(item));
    ASSERT_NE(item->getBadge(), nullptr);
    const Size size = item->getContentSize();
    EXPECT_EQ(item->getBadge()->getAnchorPoint(), Vec2(0.5f, 0));
    // While counting, the badge is anchored at its bottom edge, 6 units below the button's middle.
    // When ready it is centred, so anchor and position have to change together.
    EXPECT_EQ(item->getBadge()->getPosition(), Vec2(0.5f * size.width, 0.5f * size.height - 6));
    EXPECT_TRUE(item->getCountdownLabel()->isVisible());

    stepSeconds(1.0f);
    EXPECT_TRUE(item->isEnabled());
    ASSERT_TRUE(glows(item));
    Node* glow = item->getChildByTag(KWBonusMenuItem::kGlowTag);
    EXPECT_TRUE(showsPicture(glow, "bonus/b4.png"));
    // The negative order draws the glow behind the button's own picture and the badge.
    EXPECT_EQ(glow->getLocalZOrder(), -1);
    EXPECT_EQ(glow->getPosition(), Vec2(0.5f * size.width, 0.5f * size.height));
    EXPECT_EQ(item->getBadge()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(item->getBadge()->getPosition(), glow->getPosition());
    EXPECT_FALSE(item->getCountdownLabel()->isVisible());

    // The glow pulses: it fades out and back in.
    const uint8_t before = glow->getOpacity();
    stepSeconds(0.15f);
    EXPECT_LT(glow->getOpacity(), before);

    // Further steps keep one glow, and a tap runs the creator's selector.
    stepSeconds(1.0f);
    // Counts the children by tag because getChildByTag would return one glow and hide a duplicate
    // added by a later refresh.
    int glowsFound = 0;
    for (Node* child : item->getChildren()) glowsFound += child->getTag() == KWBonusMenuItem::kGlowTag;
    EXPECT_EQ(glowsFound, 1);
    tapNode(item);
    EXPECT_EQ(target.taps, 1);
}

TEST_F(BonusButtonTest, WhileCountingATapDoesNothing) {
    KWBonusMenuItem* item = showButton();
    tapNode(item);
    EXPECT_EQ(target.taps, 0);
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(BonusButtonTest, AClockSetBackBeforeTheStartMakesTheBonusReadyAtOnce) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 2);
    // A start 100 seconds ago leaves 86400 - 100 = 86300 seconds, shown as 23:58:20.
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 100);
    KWBonusMenuItem* item = showButton();
    EXPECT_FALSE(item->isEnabled());
    const std::string counting = labelText(item);
    EXPECT_EQ(counting, "23:58:20");

    // The clock now stands 4900 seconds before the stored start, so the remaining time comes to
    // 86400 + 4900 = 91300, more than a whole period. That is how a clock set back is recognised,
    // and it is answered with -1, which makes the button ready instead of leaving the player
    // waiting longer.
    clock->set(kStartTime - 5000);
    // Enough frames to reach the next refresh, which runs every 0.1 seconds.
    step(7);
    unsigned remaining = 0;
    EXPECT_EQ(item->getLastTimeCountdown(remaining), -1);
    EXPECT_GT(remaining, KWBonusMenuItem::kDailyPeriod);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(glows(item));
    EXPECT_EQ(labelText(item), counting);  // the label keeps its last text
    // The stored start is left as it was.
    EXPECT_DOUBLE_EQ(storedDouble("TORVALE_BONUS_PRE_SAVE_TIME"), kStartTime - 100);
}

// The button stays in the menu, invisible, without a refresh, badge or label. It must keep its
// observer, because the notification is what finally removes it.
TEST_F(BonusButtonTest, AfterTenBonusesItHidesSchedulesNothingAndStillListens) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 10);
    KWBonusMenuItem* item = showButton();
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(item->isRefreshScheduled());
    EXPECT_EQ(item->getBadge(), nullptr);
    EXPECT_EQ(item->getCountdownLabel(), nullptr);
    EXPECT_TRUE(NotificationCenter::instance().hasObserver(item, "NOTIFICATION_BONUSBUTTON_REFRESH"));
    EXPECT_EQ(storedDouble("TORVALE_BONUS_PRE_SAVE_TIME"), 0.0);

    // The refresh notification then removes it and cancels the reminders.
    RefPtr<KWBonusMenuItem> kept = keep(item);
    // Leaves only the host calls caused by the notification to be counted.
    bridge->clearRecordedCalls();
    NotificationCenter::instance().postNotification("NOTIFICATION_BONUSBUTTON_REFRESH");
    EXPECT_EQ(item->getParent(), nullptr);
    EXPECT_FALSE(item->isRunning());
    EXPECT_FALSE(NotificationCenter::instance().hasObserver(item, "NOTIFICATION_BONUSBUTTON_REFRESH"));
    EXPECT_EQ(hostCallsNamed("cancelLocalNotification").size(), 3u);
    EXPECT_TRUE(hostCallsNamed("setLocalNotification").empty());
}

TEST_F(BonusButtonTest, TheRefreshNotificationSendsAReadyButtonBackToCounting) {
    setInt("TORVALE_CURRENT_BONUS_TIMES", 1);
    // 90000 seconds is an hour more than the daily period, so the button enters ready.
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", kStartTime - 90000);
    KWBonusMenuItem* item = showButton();
    ASSERT_TRUE(item->isEnabled());

    // What a chosen chest writes before posting.
    setInt("TORVALE_CURRENT_BONUS_TIMES", 2);
    setDouble("TORVALE_BONUS_PRE_SAVE_TIME", clock->now());
    bridge->clearRecordedCalls();
    NotificationCenter::instance().postNotification("NOTIFICATION_BONUSBUTTON_REFRESH");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(glows(item));
    EXPECT_TRUE(item->getCountdownLabel()->isVisible());
    const auto reminders = hostCallsNamed("setLocalNotification");
    ASSERT_EQ(reminders.size(), 3u);
    // After a bonus the first reminder is a full day ahead, unlike the hour of a first start.
    EXPECT_NE(reminders[0].find(",86400)"), std::string::npos) << reminders[0];

    // The text is checked after a refresh has run; the few frames take less than a second, so the
    // full day still shows.
    step(7);
    EXPECT_EQ(labelText(item), "24:00:00");
}

TEST_F(BonusButtonTest, EnteringAgainBuildsNoSecondFace) {
    KWBonusMenuItem* item = showButton();
    Sprite* badge = item->getBadge();
    LabelTTF* label = item->getCountdownLabel();
    RefPtr<KWBonusMenuItem> kept = keep(item);
    Node* menu = item->getParent();
    // The second argument turns cleanup off, as for a node that is going to be added again.
    menu->removeChild(item, false);
    EXPECT_FALSE(item->isRunning());
    // Leaving the scene drops the observer and entering registers it again, so a detached button
    // does not react to refreshes.
    EXPECT_FALSE(NotificationCenter::instance().hasObserver(item, "NOTIFICATION_BONUSBUTTON_REFRESH"));
    menu->addChild(item);
    step();
    EXPECT_EQ(item->getBadge(), badge);
    EXPECT_EQ(item->getCountdownLabel(), label);
    // The getters would still return the first badge and label if a second pair had been added, so
    // the whole subtree is counted.
    EXPECT_EQ(descendantsOf<LabelTTF>(item).size(), 1u);
    EXPECT_EQ(picturesIn(item, "bonus/bonus.png").size(), 1u);
    EXPECT_TRUE(item->isRefreshScheduled());
}

// The enable switch may run before the badge and the label exist.
TEST_F(BonusButtonTest, TheEnableSwitchWorksBeforeTheFaceExists) {
    KWBonusMenuItem* item = makeButton();
    RefPtr<KWBonusMenuItem> kept = keep(item);
    ASSERT_EQ(item->getBadge(), nullptr);
    // Turning the button on adds the glow even with no badge or label to rearrange, so setEnabled
    // must check both for null.
    item->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(glows(item));
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(glows(item));
}

TEST_F(BonusButtonTest, TheEnableSwitchWorksWhenTheFaceIsNeverBuilt) {
    // Any count past ten behaves like ten. Here the button has entered the scene and still has no
    // face, so the null checks in setEnabled matter after entering too.
    setInt("TORVALE_CURRENT_BONUS_TIMES", 12);
    KWBonusMenuItem* hidden = showButton();
    hidden->setEnabled(true);
    hidden->setEnabled(false);
    EXPECT_EQ(hidden->getBadge(), nullptr);
    EXPECT_EQ(hidden->getCountdownLabel(), nullptr);
}

}  // namespace
