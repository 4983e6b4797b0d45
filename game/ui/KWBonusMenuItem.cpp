// The daily-bonus button's countdown, its two looks and its reminders.
#include "game/ui/KWBonusMenuItem.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/actions/Actions.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameSettingsKeys.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// Runs a menu button through two looks, counting and ready, from two stored settings: the number
// of bonuses taken and the time the countdown started. Entering the stage builds the face once and
// schedules refresh, which gets the seconds left from getLastTimeCountdown and passes the outcome
// to setEnabled, where the tagged glow child marks the ready look. A notification observed while
// on stage either puts the button back to counting or removes it. The period is an hour while the
// count is 0 and a day afterwards, for the display and the reminders alike.
unsigned periodFor(int timesCollected) {
    return timesCollected == 0 ? KWBonusMenuItem::kFirstPeriod : KWBonusMenuItem::kDailyPeriod;
}

// Keeps the cast in range: -3600, an hour overdue, becomes 0 instead of wrapping round to a huge
// count, and values above the unsigned maximum stop there.
unsigned clampToUnsigned(int64_t value) {
    if (value <= 0) return 0;
    if (value > std::numeric_limits<unsigned>::max()) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(value);
}

std::string twoDigits(unsigned part) {
    return part < 10 ? engine::format("%d%d", 0, static_cast<int>(part)) : engine::format("%u", part);
}

}  // namespace

KWBonusMenuItem* KWBonusMenuItem::create(const char* normal, const char* selected, const char* disabled,
                                         Ref* target, SEL_MenuHandler selector) {
    return createAutoreleased<KWBonusMenuItem>(normal, selected, disabled, target, selector);
}

KWBonusMenuItem::~KWBonusMenuItem() { NotificationCenter::instance().removeAllObservers(this); }

bool KWBonusMenuItem::init(const char* normal, const char* selected, const char* disabled, Ref* target,
                           SEL_MenuHandler selector) {
    // Building a std::string from a null pointer is undefined behaviour, so null names are passed
    // on as empty ones.
    return MenuItemImage::init(std::string(normal ? normal : ""), std::string(selected ? selected : ""),
                               std::string(disabled ? disabled : ""), target, selector);
}

void KWBonusMenuItem::onEnter() {
    MenuItemImage::onEnter();
    if (readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES) > kMaxBonusTimes) {
        setVisible(false);
    } else {
        // The face stays a child between visits to the stage, so a later entry must not add a
        // second badge and label.
        if (!badge) buildFace();
        // Sets the label and look at once instead of leaving them stale until the first 0.1 s
        // tick.
        refresh(0);
        refreshScheduled = true;
        schedule(schedule_selector(KWBonusMenuItem::refresh), kRefreshInterval);
    }
    NotificationCenter::instance().addObserver(this, callfuncO_selector(KWBonusMenuItem::bonusButtonRefresh),
                                               GameNotifications::NOTIFICATION_BONUSBUTTON_REFRESH);
}

void KWBonusMenuItem::onExit() {
    NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_BONUSBUTTON_REFRESH);
    if (refreshScheduled) {
        unschedule(schedule_selector(KWBonusMenuItem::refresh));
        refreshScheduled = false;
    }
    MenuItemImage::onExit();
}

void KWBonusMenuItem::buildFace() {
    const Size size = getContentSize();
    badge = Sprite::create(TQUtilities::getBonusPath("bonus.png"));
    if (!badge) badge = Sprite::create();  // keeps the layout rules working without the picture
    badge->setAnchorPoint(Vec2(0.5f, 0));
    // The badge's bottom edge sits 6 below mid-height and the label's top edge at mid-height;
    // setEnabled must restore this same placement after the ready look.
    badge->setPosition(0.5f * size.width, 0.5f * size.height - 6);
    addChild(badge, 10);

    countdownLabel = LabelTTF::create(" ", "Helvetica-Bold", 25, Size(106, 37.5f), TextHAlignment::Center,
                                      TextVAlignment::Top);
    countdownLabel->setColor(Color3B(0, 0, 0));
    countdownLabel->setAnchorPoint(Vec2(0.5f, 1));
    countdownLabel->setPosition(badge->getPositionX(), 0.5f * size.height);
    addChild(countdownLabel, 10);
}

int KWBonusMenuItem::getLastTimeCountdown(unsigned& remaining) {
    const unsigned period = periodFor(readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES));
    double start = readSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME);
    const double now = wallClockSeconds();
    // Written as a negation so that a NaN start is caught too, along with zero and negative ones.
    if (!(start >= 1)) {
        start = now;
        writeSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME, start);
        TQUtilities::sendLifeFullNotification(static_cast<int>(period));
    }
    // Whole seconds; a stored start from far outside the clock's range cannot overflow.
    const double difference = std::trunc(now - start);
    // Converting a double outside the int64_t range is undefined, hence the limit before the cast.
    // Truncation also means a clock less than a second behind the start gives 0, not a negative
    // elapsed time.
    const int64_t elapsed = difference > 1e15 ? int64_t{1000000000000000} :
                            difference < -1e15 ? -int64_t{1000000000000000} : static_cast<int64_t>(difference);
    // For a 3600 s period, 600 s elapsed leaves 3000, 4000 s leaves -400, which is clamped to 0,
    // and -100 s leaves 3700 with a result of -1.
    const int64_t left = static_cast<int64_t>(period) - elapsed;
    remaining = clampToUnsigned(left);
    return elapsed < 0 ? -1 : 0;
}

// Hours are not wrapped into days: 86400 gives "24:00:00" and 3661 gives "01:01:01".
std::string KWBonusMenuItem::formatlastTime(unsigned seconds) const {
    const unsigned hours = seconds / 3600;
    const unsigned minutes = (seconds % 3600) / 60;
    const unsigned secs = seconds % 60;
    return engine::format("%s:%s:%s", twoDigits(hours).c_str(), twoDigits(minutes).c_str(), twoDigits(secs).c_str());
}

void KWBonusMenuItem::refresh(float) {
    unsigned remaining = 0;
    if (getLastTimeCountdown(remaining) == -1) {
        setEnabled(true);
        return;
    }
    if (countdownLabel) countdownLabel->setString(formatlastTime(remaining));
    setEnabled(remaining == 0);
}

void KWBonusMenuItem::setEnabled(bool enabled) {
    MenuItemImage::setEnabled(enabled);
    const Size size = getContentSize();
    if (enabled) {
        // refresh calls this every tick, so without the tag check each tick would add another glow
        // with its own blinking action.
        if (getChildByTag(kGlowTag)) return;
        Sprite* glow = Sprite::create(TQUtilities::getBonusPath("b4.png"));
        if (!glow) glow = Sprite::create();  // the tag still marks the ready look
        glow->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(glow, -1, kGlowTag);
        glow->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f))));
        if (countdownLabel) countdownLabel->setVisible(false);
        if (badge) {
            // Without the countdown below it the badge is centred, which needs the middle anchor
            // as well as the middle position.
            badge->setAnchorPoint(Vec2(0.5f, 0.5f));
            badge->setPosition(glow->getPosition());
        }
        return;
    }
    if (getChildByTag(kGlowTag)) removeChildByTag(kGlowTag, true);
    if (badge) {
        badge->setAnchorPoint(Vec2(0.5f, 0));
        badge->setPosition(0.5f * size.width, 0.5f * size.height - 6);
    }
    if (countdownLabel) countdownLabel->setVisible(true);
}

void KWBonusMenuItem::bonusButtonRefresh(Ref*) {
    // Held in a local because the removal below may release the last reference to this item; the
    // reminder call after it must not touch members.
    const int times = readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES);
    if (times > kMaxBonusTimes) {
        removeFromParentAndCleanup(true);
    } else {
        setEnabled(false);
    }
    TQUtilities::sendLifeFullNotification(static_cast<int>(periodFor(times)));
}
