// The modal base: a transparent colour layer over the window that claims and swallows every
// touch reaching it while it and its ancestors are visible; by default the first touch
// removes it.
#pragma once

#include <vector>

#include "game/ui/PopLayerBase.h"
#include "game/ui/PopLayerModal.h"

namespace engine {
class Scene;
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
using SEL_CallFuncN = PopLayerBase::CallFuncN;
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define popcallfuncN_selector(f) static_cast<::TQUI::SEL_CallFuncN>(&f)  // NOLINT(bugprone-macro-parentheses)

// Laid out in the game's design size.
class TQPopLayer : public PopLayerBase, public PopLayerCloseDelegate {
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

    // Removes itself (the argument is ignored).
    void closeView(engine::Node* sender) override;

    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getIconSprite() const { return iconSprite; }

    // As the base, with a debug line for each phase.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    TQPopLayer() = default;

protected:
    static TQPopLayer* createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);
    engine::Size designSize() const override;
    float coverScale() const override;
};

}  // namespace TQUI
