// The modal base: a transparent colour layer over the window that claims and swallows every
// touch reaching it while it and its ancestors are visible; by default the first touch
// removes it.
#pragma once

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

namespace TQUI {

// Something that can close a view; the pop layer closes by removing itself.
class PopLayerCloseDelegate {
public:
    virtual void closeView(engine::Node* sender) = 0;

protected:
    ~PopLayerCloseDelegate() = default;
};

// Call-back on a target when the layer enters or leaves the stage.
using SEL_CallFuncN = void (engine::Ref::*)(engine::Node*);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define popcallfuncN_selector(f) static_cast<::TQUI::SEL_CallFuncN>(&f)  // NOLINT(bugprone-macro-parentheses)

class TQPopLayer : public engine::LayerColor, public PopLayerCloseDelegate {
public:
    // The modal form: touch listener registered, no children. Null when the layer cannot be
    // initialised.
    static TQPopLayer* create();
    // The list form: the given nodes (up to the first null) as children, and no touch
    // listener, so it blocks nothing.
    template <class... Nodes>
    static TQPopLayer* create(engine::Node* first, Nodes... rest) {
        return createWithChildren(first, PopLayerModal::nodesUpToNull(rest...));
    }
    // The titled form (any argument may be null): background picture (into `scene` when
    // given, scaled to cover the window, else into the layer), title bar at the top left,
    // left and right close buttons on it, and an icon at its centre.
    static TQPopLayer* create(const char* backgroundPicture, engine::Scene* scene,
                              const char* titlePicture, const char* leftNormal,
                              const char* leftPressed, const char* rightNormal,
                              const char* rightPressed, const char* iconPicture);

    // The common initialisation: transparent black window-sized layer, default members,
    // `first` and then `rest` added as children (nulls skipped).
    bool initWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);

    virtual engine::Sprite* getBackgroundSprite() const { return backgroundSprite; }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { backgroundSprite = sprite; }
    virtual engine::Rect getTouchFrame() const { return touchFrame; }
    virtual void setTouchFrame(const engine::Rect& frame) { touchFrame = frame; }
    virtual engine::Rect getUnTouchFrame() const { return unTouchFrame; }
    virtual void setUnTouchFrame(const engine::Rect& frame) { unTouchFrame = frame; }
    virtual bool getIsSelfDismiss() const { return isSelfDismiss; }
    virtual void setIsSelfDismiss(bool value) { isSelfDismiss = value; }
    virtual engine::Ref* getTarget() const { return target; }
    virtual void setTarget(engine::Ref* value) { target = value; }
    virtual SEL_CallFuncN getOnExitSelector() const { return onExitSelector; }
    virtual void setOnExitSelector(SEL_CallFuncN selector) { onExitSelector = selector; }
    virtual SEL_CallFuncN getOnEnterSelector() const { return onEnterSelector; }
    virtual void setOnEnterSelector(SEL_CallFuncN selector) { onEnterSelector = selector; }

    // Removes itself (the argument is ignored).
    void closeView(engine::Node* sender) override;

    // Removes the layer from its parent and the background sprite from the sprite's parent,
    // both with cleanup.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup) override;
    // Handler of the titled form's buttons.
    void goBackCallBack(engine::Ref* sender);

    // Replaces the title bar (anchor (0, 1) at the top left of the design area).
    engine::Sprite* setTitleBackground(const char* picture);
    // An icon at the centre of the title bar; nothing without a title bar.
    void setIcon(const char* picture);
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getIconSprite() const { return iconSprite; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    TQPopLayer() = default;

protected:
    static TQPopLayer* createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);
    // Registers the swallowing one-by-one listener bound to this layer.
    void registerModalListener();

    // References into the node tree, which owns them.
    engine::WeakNodePtr<engine::Sprite> iconSprite;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    // Held so that a picture living in another parent can still be taken away with us.
    engine::RefPtr<engine::Sprite> backgroundSprite;
    engine::Rect touchFrame;
    engine::Rect unTouchFrame;
    bool isSelfDismiss = true;
    engine::Ref* target = nullptr;  // not retained
    SEL_CallFuncN onExitSelector = nullptr;
    SEL_CallFuncN onEnterSelector = nullptr;
};

}  // namespace TQUI
