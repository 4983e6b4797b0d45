// The modal layer under every mini-game overlay and pop-up: a window-sized colour layer that
// claims and swallows every touch while it and its ancestors are visible; by default the
// first touch closes it.
#pragma once

#include <type_traits>
#include <vector>

#include "game/ui/PopLayerBase.h"
#include "game/ui/PopLayerModal.h"

namespace engine {
class Scene;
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
using SEL_MiniGamePopCallFuncN = PopLayerBase::CallFuncN;
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define minigamepopcallfuncN_selector(f) static_cast<::MINIGAMEUI::SEL_MiniGamePopCallFuncN>(&f)  // NOLINT(bugprone-macro-parentheses)

// Laid out in the mini-games' design size.
class MiniGamePopLayer : public PopLayerBase, public MiniGamePopLayerCloseDelegate {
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

    // Removes itself (the argument is ignored).
    void closeView(engine::Node* node) override;

    engine::Sprite* getTitleBackgroundSprite() const { return titleSprite; }
    engine::Sprite* getIconSprite() const { return iconSprite; }

    // As the base, and marks the layer touched when it takes the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Set when the layer accepts a touch; never reset.
    bool hasBeenTouched = false;

    MiniGamePopLayer() = default;

protected:
    static MiniGamePopLayer* createWithChildren(engine::Node* first, const std::vector<engine::Node*>& rest);
    engine::Size designSize() const override;
    float coverScale() const override;
};

}  // namespace MINIGAMEUI
