// Menu item base: enable switch, selection state, activation and the hit test.
#include "engine/scene/MenuItem.h"

#include <cmath>

namespace engine {

// Holds the enabled and selected flags, one handler and the hit test that a menu relies on. The
// init overloads reset the flags and store either a function or a target with a member handler,
// and activate() runs whichever is set, passing the item as sender. containsWorldPoint() maps a
// point into the item's own space to test it.
bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    enabled_ = true;
    selected_ = false;
    return true;
}

bool MenuItem::init(MenuCallback callback) {
    // The qualified name runs this class's set-up even when a subclass overrides init().
    if (!MenuItem::init()) return false;
    callback_ = std::move(callback);
    return true;
}

bool MenuItem::init(Ref* target, SEL_MenuHandler selector) {
    if (!MenuItem::init()) return false;
    setTarget(target, selector);
    return true;
}

void MenuItem::setCallback(MenuCallback callback) {
    callback_ = std::move(callback);
    // Only one kind of handler is kept: setting either clears the other, so activate() cannot run
    // an outdated one.
    target_ = nullptr;
    selector_ = nullptr;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    callback_ = nullptr;
    target_ = target;
    selector_ = selector;
}

void MenuItem::activate() {
    if (!enabled_) return;
    RefPtr<MenuItem> keepAlive(this);
    if (callback_) {
        // A copy, so a call-back that replaces itself finishes running intact.
        MenuCallback callback = callback_;
        callback(this);
    } else if (target_ && selector_) {
        (target_->*selector_)(this);
    }
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    const AffineTransform toWorld = nodeToWorldTransform();
    const float determinant = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    // A collapsed transform cannot be inverted: scale 0 gives determinant 0 and no hit. Writing
    // the test as a negated "greater than" also turns away NaN, which fails every comparison.
    if (!(std::fabs(determinant) > 1e-12f)) return false;
    const Vec2 local = toWorld.inverted().apply(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace engine
