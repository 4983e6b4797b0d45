// The tip that unlocks one locked tool, by a rewarded video when one is ready or else by
// winning a mini-game in unlock mode; it records nothing itself and hands the unlock to its
// delegate.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/app/RewardedVideoRequest.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class Event;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

// Which pictures the tip shows and what the instruction screen is told; the tip only tells
// the first kind from any other value.
enum UnlockToolType {
    kUnlockToolTypeMain = 0,
    kUnlockToolTypeAlt = 1,
};

// Told, with the node the tip was opened for, when the tip has shown the unlock and is about
// to remove itself; the delegate unlocks the tool.
class UI_GoToUnlockToolTipLayerDelegate {
public:
    virtual void onGoToUnlockToolTipUnlocked(engine::Node* target) = 0;

protected:
    ~UI_GoToUnlockToolTipLayerDelegate() = default;
};

class UI_GoToUnlockToolTipLayer : public TQIAPScene {
public:
    // `target` is handed back to the delegate and not owned. Null (logged) for a tool index
    // outside 1 to 6 or when the board cannot be built.
    static UI_GoToUnlockToolTipLayer* create(engine::Node* target, UnlockToolType kind, int toolIndex);
    using TQIAPScene::init;
    virtual bool init(engine::Node* target, UnlockToolType kind, int toolIndex);
    ~UI_GoToUnlockToolTipLayer() override;

    // After a won unlock-mode mini-game pops back to this scene, the unlock plays.
    void onEnter() override;
    void onExit() override;
    // A touch down shows a board still growing in at once; every touch is claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Not owned; may stay null.
    void setGoToUnlockToolTipLayerDelegate(UI_GoToUnlockToolTipLayerDelegate* value) { delegate = value; }

    // The video button: the host shows a video; the unlock follows its completion notice.
    void clickUnLockToolOneTimeByPlayVideoCallback(engine::Ref* sender);
    // The mini-game button: the tool's mini-game in unlock mode, pushed over this scene.
    void clickUnLockToolOneTimeByMiniGamesCallback(engine::Ref* sender);
    // The close button: the tip goes without telling its delegate.
    void closePanel(engine::Ref* sender);
    // The video completion notice.
    void unlockToolOneTimeByVideoOnSucceeded(engine::Ref* sender);
    // The unlock, once: the board goes, the tip shrinks and fades, then tells its delegate.
    void productUnlockSucceeded(const char* text);
    void bgDisplayFinishCallBack();
    void lockDisapareCallBack();
    // Tells the delegate (with the target node), then removes the tip.
    void removeSp(engine::Ref* sender);

    // The mini-game and the winning score of tools 1 to 6 (index tool - 1).
    static constexpr int kToolGameIds[6] = {1, 2, 1, 4, 5, 6};
    static constexpr int MinigameTargetScores_tool[6] = {10, 10, 10, 10, 10, 10};
    static constexpr int kToolCount = 6;

    // --- what tests look at (owned by the node tree; null when gone) -----------------------
    int getToolIndex() const { return toolIndex; }
    UnlockToolType getKind() const { return kind; }
    engine::Node* getTargetNode() const { return targetNode; }
    bool isBgShown() const { return bgShown; }
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getBoard() const { return board; }
    engine::Sprite* getPicture() const { return picture; }
    engine::MenuItemImage* getActionItem() const { return actionItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

protected:
    UI_GoToUnlockToolTipLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    RewardedVideoRequest videoRequest;  // one video asked at a time while the tip is up
    TQUI::TQPopLayer* popLayer = nullptr;
    engine::Size designSize;
    int toolIndex = 0;
    UI_GoToUnlockToolTipLayerDelegate* delegate = nullptr;  // not owned
    bool bgShown = false;
    engine::WeakNodePtr<engine::Sprite> board;
    engine::WeakNodePtr<engine::Node> targetNode;  // not owned
    UnlockToolType kind = kUnlockToolTypeMain;
    engine::WeakNodePtr<engine::Sprite> picture;
    engine::WeakNodePtr<engine::MenuItemImage> actionItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    bool observing = false;
};
