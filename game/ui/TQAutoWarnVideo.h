// The watch-a-video bar: a bar that slides in from the right edge above every scene and
// whose play button starts a rewarded video. The host asks for it and for its removal.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/app/RewardedVideoRequest.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class TQAutoWarnVideo : public engine::Ref {
public:
    // Created on first use; lives until the process ends.
    static TQAutoWarnVideo* getInstance();

    // When set, requests to show the bar are ignored.
    virtual bool getManuallyCloseWarn() const { return manuallyCloseWarn; }
    virtual void setManuallyCloseWarn(bool value) { manuallyCloseWarn = value; }

    // Main thread. Builds the bar on the next frame unless it is shown or sliding out.
    void showWarnVideo();
    void _showWarnVideo(float dt);
    // Main thread. Slides the bar out on the next frame and removes it, if it is shown.
    void removeWarn();
    void _removeWarnSchedule(float dt);
    void _removeWarn();

    // The play button: analytics, then the host shows a rewarded video; the bar stays.
    void menuPlayVideoCallback(engine::Ref* sender);
    // The close button (never visible): analytics, then removal.
    void menuCloseCallback(engine::Ref* sender);
    // Puts `node` and all its descendants above everything else drawn or touched.
    void visitNode(engine::Node* node);

    // --- what tests look at (null while no bar is shown) -----------------------------------
    // True while the bar hangs on the overlay root, sliding out included.
    bool isWarnShown() const;
    engine::Node* getWarnNode() const { return warnNode.get(); }
    engine::Sprite* getWarnBar() const { return warnBar; }
    engine::MenuItemImage* getPlayItem() const { return playItem; }
    engine::Menu* getCloseMenu() const { return closeMenu; }

    static constexpr float kSlideSeconds = 0.4f;

private:
    TQAutoWarnVideo() = default;
    // Forgets a bar whose overlay root went away with the world (tests, shutdown).
    void dropDetachedBar();

    // Held so that a world torn down under it leaves no dangling pointer; the overlay root is
    // its real owner.
    engine::RefPtr<engine::Node> warnNode;
    engine::WeakNodePtr<engine::Sprite> warnBar;  // child of warnNode
    bool manuallyCloseWarn = false;
    engine::WeakNodePtr<engine::MenuItemImage> playItem;  // on the bar
    engine::WeakNodePtr<engine::Menu> closeMenu;          // on the bar
    bool slidingOut = false;
    RewardedVideoRequest videoRequest;  // reset when the bar goes
};
