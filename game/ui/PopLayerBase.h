// The body the game's two modal pop layers share: a window-sized colour layer that, in its
// modal form, claims and swallows every touch while it and its ancestors are visible and by
// default closes on the first; it can carry a background picture (possibly on another
// parent), a title bar with close buttons and an icon. The subclasses supply the design
// size they are laid out in and the scale that makes a picture cover the window.
#pragma once

#include <new>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Event;
class Ref;
class Scene;
class Touch;
}  // namespace engine

class PopLayerBase : public engine::LayerColor {
public:
    // Call-back on a target when the layer enters or leaves the scene.
    using CallFuncN = void (engine::Ref::*)(engine::Node*);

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
    virtual CallFuncN getOnExitSelector() const { return onExitSelector; }
    virtual void setOnExitSelector(CallFuncN selector) { onExitSelector = selector; }
    virtual CallFuncN getOnEnterSelector() const { return onEnterSelector; }
    virtual void setOnEnterSelector(CallFuncN selector) { onEnterSelector = selector; }

    // Handler of the title bar's buttons: removes itself.
    void goBackCallBack(engine::Ref* sender);

    // Removes the layer from its parent and the background sprite from the sprite's parent,
    // both with clean-up.
    void removeFromParentAndCleanup(bool cleanup) override;

    // Replaces the title bar (anchor (0, 1) at the top left of the design area); null when
    // the picture cannot be loaded.
    engine::Sprite* setTitleBackground(const char* picture);
    // An icon at the centre of the title bar; nothing without a title bar.
    void setIcon(const char* picture);

    void onEnter() override;
    void onExit() override;

    // Refuses the touch when the layer or an ancestor is hidden; else takes it and, when
    // self-dismissing, removes the layer.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    PopLayerBase() = default;

    // The size the layer is laid out in.
    virtual engine::Size designSize() const = 0;
    // The scale at which a picture of the design size covers the window.
    virtual float coverScale() const = 0;

    // A new autoreleased `Layer` with `first` and `rest` as children; `modal` registers the
    // touch listener. Null when the layer cannot be made or initialised.
    template <class Layer>
    static Layer* createLayer(bool modal, engine::Node* first, const std::vector<engine::Node*>& rest) {
        auto* layer = new (std::nothrow) Layer();
        if (!layer) return nullptr;
        if (modal) layer->registerModalListener();
        if (!layer->initWithChildren(first, rest)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    // The decorated form's additions (any picture may be null): background picture (onto
    // `scene` when given, scaled to cover the window, else onto the layer), title bar, left
    // and right close buttons on it, and an icon at its centre. A close button switches
    // self-dismissal off.
    void decorate(const char* background, engine::Scene* scene, const char* titlePicture,
                  const char* leftNormal, const char* leftPressed, const char* rightNormal,
                  const char* rightPressed, const char* icon);

    // Registers the swallowing one-by-one listener bound to this layer.
    void registerModalListener();

    // References into the node tree, which owns them.
    engine::WeakNodePtr<engine::Sprite> iconSprite;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    // Held so that a picture living on another parent can still be taken away with us.
    engine::RefPtr<engine::Sprite> backgroundSprite;
    engine::Rect touchFrame;
    engine::Rect unTouchFrame;
    bool isSelfDismiss = true;
    engine::Ref* target = nullptr;  // not retained
    CallFuncN onExitSelector = nullptr;
    CallFuncN onEnterSelector = nullptr;
};
