// The tip that unlocks a locked stage for the current patient, by a rewarded video when one
// is ready or else by winning a mini-game in unlock mode; an opening padlock shows the unlock.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/app/RewardedVideoRequest.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class Event;
class MenuItemImage;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

// Told when the tip has shown the unlock and is about to remove itself.
class UI_GoToMiniGameTipLayerDelegate {
public:
    virtual void onGoToMiniGameTipUnlocked() = 0;

protected:
    ~UI_GoToMiniGameTipLayerDelegate() = default;
};

class UI_GoToMiniGameTipLayer : public TQIAPScene {
public:
    // The first argument is not read. Null (logged) for a stage that has no mini-game, that
    // is outside 3 to 6, or when the board cannot be built.
    static UI_GoToMiniGameTipLayer* create(int unused, int stage);
    using TQIAPScene::init;
    virtual bool init(int unused, int stage);
    ~UI_GoToMiniGameTipLayer() override;

    // After a won unlock-mode mini-game pops back to this scene, the unlock plays.
    void onEnter() override;
    void onExit() override;
    // A touch down shows a board still growing in at once; every touch is claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Not owned; may stay null.
    void setGoToMiniGameTipDelegate(UI_GoToMiniGameTipLayerDelegate* value) { delegate = value; }
    // "LEVEL_<b>_MINI_<a>" is set.
    bool bMiniGameLevelUnlocked(int a, int b);

    // The video button: the host shows a video; the unlock follows its completion notice.
    void clickUnLockStageByVideoCallback(engine::Ref* sender);
    // The mini-game button: the stage's mini-game in unlock mode, pushed over this scene.
    void clickUnLockStageByPlayCallback(engine::Ref* sender);
    // The close button: the tip goes without telling its delegate.
    void goBack(engine::Ref* sender);
    // The unlock: the board goes and the padlock opens and vanishes; after a video the
    // stage's key is written.
    void purchaseSucceededByVideoOrMiniGames(engine::Ref* sender);
    void bgDisplayFinishCallBack();
    void lockDisapareCallBack();
    // Tells the delegate, then removes the tip.
    void removeSp(engine::Ref* sender);

    // The mini-game and the winning score of stages 3 to 6 (index stage - 3).
    static constexpr int kStageGameIds[4] = {4, 2, 4, 2};
    static constexpr int MinigameTargetScores_stage[4] = {10, 10, 10, 10};
    static constexpr int kFirstStage = 3;
    static constexpr int kLastStage = 6;

    // --- what tests look at (owned by the node tree; null when gone) -----------------------
    int getStage() const { return stage; }
    bool isBgShown() const { return bgShown; }
    bool isVideoStarted() const { return videoStarted; }
    UI_GoToMiniGameTipLayerDelegate* getDelegate() const { return delegate; }
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getBoard() const { return board; }
    engine::Sprite* getLock() const { return lock; }
    engine::Sprite* getPicture() const { return picture; }
    engine::MenuItemImage* getActionItem() const { return actionItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

protected:
    UI_GoToMiniGameTipLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    RewardedVideoRequest videoRequest;  // one video asked at a time while the tip is up
    TQUI::TQPopLayer* popLayer = nullptr;
    engine::Size designSize;
    int stage = 0;
    UI_GoToMiniGameTipLayerDelegate* delegate = nullptr;  // not owned
    bool bgShown = false;
    engine::WeakNodePtr<engine::Sprite> board;
    engine::WeakNodePtr<engine::Sprite> lock;
    bool videoStarted = false;
    engine::WeakNodePtr<engine::Sprite> picture;
    engine::WeakNodePtr<engine::MenuItemImage> actionItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    bool observing = false;
};
