// The scene-graph node: a tree of reference-counted nodes with a 2D transform, colour and
// opacity, actions, scheduled callbacks and touch listeners bound to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Tag.h"
#include "engine/scene/WeakNodePtr.h"
#include "engine/scheduler/Selector.h"

namespace engine {

class Action;
class Renderer;
class Node;
class Touch;

// A node never deletes a child that is still in its tree; children are retained while
// attached and released on removal.
class Node : public Ref {
public:
    ENGINE_CREATE_FUNC(Node)
    virtual bool init();
    ~Node() override;

    // --- tree ---------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Children in drawing order: by local z, later-added on top among equal z.
    const std::vector<Node*>& getChildren();
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void setParent(Node* parent) { parent_ = parent; }
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Global z: nodes with a larger value draw later and are offered touches earlier than
    // the tree order would say. 0 for every node by default.
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // Arrival order among siblings (larger = added later); used for stable sorting.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- lifecycle ----------------------------------------------------------------------
    // onEnter/onExit propagate to children and resume/pause this node's actions, timers and
    // listeners. Call them by hand to run a subtree whose parent is not running.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this subtree; the node stays in the tree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- geometry -----------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Normalised anchor; (0, 0) for plain nodes.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Asserts in debug when scaleX != scaleY; answers scaleX.
    float getScale() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // When set (layers, scenes, menus), the position places the origin and the anchor is
    // used only as the rotation and scale centre... which for these nodes is the origin.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- transforms ---------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    // Through every ancestor, attached to a scene or not.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the content's bottom-left.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // A touch's design-space location in this node's space (null gives the origin).
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // Axis-aligned box, in the parent's space, of the transformed content rectangle.
    Rect getBoundingBox() const;

    // --- colour and opacity -------------------------------------------------------------
    // Own values; displayed values fold in the parent's when cascading is on for the parent.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // Off by default: a node's opacity and colour affect only itself.
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- actions ------------------------------------------------------------------------
    // Actions run while the node is running; started earlier, they wait until it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling ---------------------------------------------------------------------
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // repeat = number of extra runs after the first (kRepeatForever for endless).
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    // Function callbacks keyed by name, with the same rules.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                  float delay, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;
    // Explicit pause of this node's actions, timers and listeners (onExit does the same).
    void pause();
    void resume();

    // --- drawing ------------------------------------------------------------------------
    // Visit order: children with negative local z, the node itself, the remaining children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws only this node; the default draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // --- description --------------------------------------------------------------------
    // The demangled dynamic class name (for dumps and selectors).
    std::string getClassName() const;
    // The picture file this node shows, when it shows one.
    virtual std::string getPictureFile() const { return {}; }

    // What WeakNodePtr watches; made on first use.
    detail::NodeLifeToken* lifeToken();

protected:
    Node();
    // The two-phase factory constructs engine classes whose constructors are protected.
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
    // Sorts children by (local z, arrival) when the order changed since the last sort.
    void sortAllChildren();

    std::vector<Node*> children_;  // retained
    Node* parent_ = nullptr;       // non-owning: a child never outlives its parent's hold
    bool running_ = false;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchorPointForPosition_ = false;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    bool reorderChildDirty_ = false;

    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    detail::NodeLifeToken* lifeToken_ = nullptr;  // shared with weak references
};


}  // namespace engine
