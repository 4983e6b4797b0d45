// The modal layer under every mini-game overlay and pop-up: a window-sized colour layer that
// claims and swallows every touch while it and its ancestors are visible; by default the
// first touch closes it.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/PopLayerModal.h"

namespace engine {
class Event;
class Ref;
class Scene;
class Touch;
}  // namespace engine

// Something that can close a view; the pop layer closes by removing itself.
class MiniGamePopLayerCloseDelegate {
public:
    virtual void closeView(engine::Node* node) = 0;

protected:
    ~MiniGamePopLayerCloseDelegate() = default;
};

namespace MINIGAMEUI {

// Call-back on a target when the layer enters or leaves the scene.
using SEL_MiniGamePopCallFuncN = void (engine::Ref::*)(engine::Node*);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define minigamepopcallfuncN_selector(f) static_cast<::MINIGAMEUI::SEL_MiniGamePopCallFuncN>(&f)  // NOLINT(bugprone-macro-parentheses)

class MiniGamePopLayer : public engine::LayerColor, public MiniGamePopLayerCloseDelegate {
public:
    // The modal form: touch listener registered, no children. Null when initialisation fails.
    static MiniGamePopLayer* create();
    // The list form: the given nodes (up to the first null) as children and no touch
    // listener, so it blocks nothing.
    template <class... Nodes>
        requires(std::is_convertible_v<Nodes, engine::Node*> && ...)
    static MiniGamePopLayer* create(engine::Node* first, Nodes... rest) {
        return createWithChildren(first, PopLayerModal::nodesUpToNull(rest...));
    }
    // The decorated modal form (any picture may be null): background picture (onto `scene`
    // when given, scaled to cover the window, else onto the layer), title bar at the top
    // left, left and right close buttons on it, and an icon at its centre.
    static MiniGamePopLayer* create(const char* background, engine::Scene* scene,
                                    const char* titleBackground, const char* leftNormal,
                                    const char* leftSelected, const char* rightNormal,
                                    const char* rightSelected, const char* icon);

    // Transparent black window-sized layer with default members, then `first` and `rest`
    // (up to the first null) as children.
    bool initWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);

    virtual engine::Sprite* getBackgroundSprite() const { return backgroundSprite.get(); }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { backgroundSprite = sprite; }
    virtual engine::Rect getTouchFrame() const { return touchFrame; }
    virtual void setTouchFrame(const engine::Rect& frame) { touchFrame = frame; }
    virtual engine::Rect getUnTouchFrame() const { return unTouchFrame; }
    virtual void setUnTouchFrame(const engine::Rect& frame) { unTouchFrame = frame; }
    virtual bool getIsSelfDismiss() const { return isSelfDismiss; }
    virtual void setIsSelfDismiss(bool value) { isSelfDismiss = value; }
    virtual engine::Ref* getTarget() const { return target; }
    virtual void setTarget(engine::Ref* value) { target = value; }
    virtual SEL_MiniGamePopCallFuncN getOnExitSelector() const { return onExitSelector; }
    virtual void setOnExitSelector(SEL_MiniGamePopCallFuncN selector) { onExitSelector = selector; }
    virtual SEL_MiniGamePopCallFuncN getOnEnterSelector() const { return onEnterSelector; }
    virtual void setOnEnterSelector(SEL_MiniGamePopCallFuncN selector) { onEnterSelector = selector; }

    // Removes itself (the argument is ignored).
    void closeView(engine::Node* node) override;
    // Handler of the decorated form's buttons: removes itself.
    void goBackCallBack(engine::Ref* sender);

    // Removes the layer from its parent and the background sprite from the sprite's parent,
    // both with clean-up.
    void removeFromParentAndCleanup(bool cleanup) override;

    // Replaces the title bar (anchor (0, 1) at the top left of the design area); null when
    // the picture cannot be loaded.
    engine::Sprite* setTitleBackground(const char* file);
    // An icon at the centre of the title bar; nothing without a title bar.
    void setIcon(const char* file);
    engine::Sprite* getTitleBackgroundSprite() const { return titleBackgroundSprite; }
    engine::Sprite* getIconSprite() const { return iconSprite; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Set when the layer accepts a touch; never reset.
    bool hasBeenTouched = false;

    MiniGamePopLayer() = default;

protected:
    static MiniGamePopLayer* createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);
    // Registers the swallowing one-by-one listener bound to this layer.
    void registerModalListener();

    // References into the node tree, which owns them.
    engine::WeakNodePtr<engine::Sprite> iconSprite;
    engine::WeakNodePtr<engine::Sprite> titleBackgroundSprite;
    // Held so that a picture living on another parent can still be taken away with us.
    engine::RefPtr<engine::Sprite> backgroundSprite;
    engine::Rect touchFrame;
    engine::Rect unTouchFrame;
    bool isSelfDismiss = true;
    engine::Ref* target = nullptr;  // not retained
    SEL_MiniGamePopCallFuncN onExitSelector = nullptr;
    SEL_MiniGamePopCallFuncN onEnterSelector = nullptr;
};

}  // namespace MINIGAMEUI
