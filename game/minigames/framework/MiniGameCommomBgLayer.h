// The strip at the top of every mini-game screen: the banner backdrop, the game bar with the
// pause button, the clock with the seconds left, the score and, in unlock mode, the target.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class MiniGameImageLabelSprite;

class MiniGameCommomBgLayer : public engine::Layer {
public:
    // A built HUD showing `seconds` (when `showTimer`) and a score of 0; null on failure.
    static MiniGameCommomBgLayer* creatUILayer(bool showTimer, int seconds);
    // An empty scene.
    static engine::Scene* scene();

    bool init() override;
    // Redraws the seconds (ticking below 11 s) and the score that were handed in last.
    void update(float dt) override;

    // Seconds first; the next frame shows them. A negative value keeps the last one shown.
    void getScoreAndTimer(int seconds, int score);
    // The clock and the seconds label; nothing without the timer.
    void initTimer();
    // The pause button: pushes the pause scene over the running game.
    void Pause(engine::Ref* sender);

    // Set by the pause button; a game that must act after a pause reads and clears it.
    bool pausePressed = false;

    // --- what tests look at (owned by the node tree; null when not built) -----------------
    engine::Layer* getUiLayer() const { return uiLayer; }
    MiniGameImageLabelSprite* getTimeLabel() const { return timeLabel; }
    MiniGameImageLabelSprite* getScoreLabel() const { return scoreLabel; }
    MiniGameImageLabelSprite* getTargetLabel() const { return targetLabel; }
    engine::Sprite* getTargetBar() const { return targetBar; }
    engine::Sprite* getClock() const { return clock; }
    engine::Sprite* getGameBar() const { return gameBar; }
    engine::MenuItemImage* getPauseItem() const { return pauseItem; }
    bool isShowTimer() const { return showTimer; }
    int getTickThreshold() const { return tickThreshold; }

    static constexpr const char* kTickSound = "counter.mp3";

protected:
    MiniGameCommomBgLayer() = default;
    template <class T, class Init>
    friend T* engine::createAutoreleasedWith(Init&& init);

private:
    engine::Size designSize;
    engine::WeakNodePtr<engine::Layer> uiLayer;  // child of the HUD at z 5
    bool showTimer = false;
    int tickThreshold = 11;
    engine::WeakNodePtr<MiniGameImageLabelSprite> timeLabel;
    int seconds = 0;
    engine::WeakNodePtr<MiniGameImageLabelSprite> scoreLabel;
    int score = 0;
    engine::WeakNodePtr<MiniGameImageLabelSprite> targetLabel;
    engine::WeakNodePtr<engine::Sprite> targetBar;
    engine::WeakNodePtr<engine::Sprite> clock;
    engine::WeakNodePtr<engine::Sprite> gameBar;
    engine::WeakNodePtr<engine::MenuItemImage> pauseItem;
    uint64_t pauseFrame = UINT64_MAX;  // the frame in which the pause scene was pushed
};
