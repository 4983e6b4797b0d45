// The hall's daily-bonus button: counts down to the next bonus (HH:MM:SS under a badge),
// disabled while counting; once due it glows and its tap runs the creator's selector.
#pragma once

#include <string>

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class KWBonusMenuItem : public engine::MenuItemImage {
public:
    // Null when the item cannot be initialised (its normal picture is missing).
    static KWBonusMenuItem* create(const char* normal, const char* selected, const char* disabled,
                                   engine::Ref* target, engine::SEL_MenuHandler selector);
    ~KWBonusMenuItem() override;

    using engine::MenuItemImage::init;
    bool init(const char* normal, const char* selected, const char* disabled, engine::Ref* target,
              engine::SEL_MenuHandler selector);

    void onEnter() override;
    void onExit() override;
    // The base switch, plus the glow, badge and label arrangement of the two states. Before
    // the face is built (no entry yet, or more than 9 bonuses) only the glow follows.
    void setEnabled(bool enabled) override;

    // 0 with the seconds left (0 when the bonus is due); -1 when the clock reads earlier
    // than the countdown's start (it was set back), with the seconds left counted from it.
    // Starts the countdown (stored, with the reminders) when none is stored.
    int getLastTimeCountdown(unsigned& remaining);
    // HH:MM:SS, each part at least two digits.
    std::string formatlastTime(unsigned seconds) const;
    // The 0.1 s step: the label and the enable switch.
    void refresh(float dt);
    // Observer of the chest layer's refresh: back to counting, or gone after 10 bonuses.
    void bonusButtonRefresh(engine::Ref* sender);

    // --- what tests look at (owned by the item; null until built) ------------------------
    engine::Sprite* getBadge() const { return badge; }
    engine::LabelTTF* getCountdownLabel() const { return countdownLabel; }
    bool isRefreshScheduled() const { return refreshScheduled; }

    static constexpr int kGlowTag = 100;
    static constexpr float kRefreshInterval = 0.1f;
    static constexpr unsigned kFirstPeriod = 3600;
    static constexpr unsigned kDailyPeriod = 86400;
    static constexpr int kMaxBonusTimes = 9;  // more than this many and the button goes

protected:
    KWBonusMenuItem() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void buildFace();

    engine::WeakNodePtr<engine::Sprite> badge;             // child at z 10
    engine::WeakNodePtr<engine::LabelTTF> countdownLabel;  // child at z 10
    bool refreshScheduled = false;
};
