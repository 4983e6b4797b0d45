// A stand-alone trial scene: a skeleton driven by a table of named states read from
// "StateChange.plist", with a touch test on the balloon's attachment and a draggable picture.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/services/PropertyList.h"
#include "game/ui/KWTouchableSpriteDelegate.h"

namespace engine {
class Event;
class Node;
class Ref;
class Scene;
class SkeletonAnimation;
class Touch;
}  // namespace engine

class HelloWorld2 : public engine::Layer, public KWTouchableSpriteDelegate {
public:
    // A new scene whose only child is a new layer of this class.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(HelloWorld2)
    HelloWorld2() = default;
    ~HelloWorld2() override;

    bool init() override;
    void update(float dt) override;

    // One step of the state machine: the current state's entry names the state that
    // `condition` leads to; that state's animation is set on track 0. Unknown states or
    // conditions stop the step where they are met.
    void changeStateWithCondition(const std::string& condition);
    // The touch's view location in bottom-left-origin coordinates, then in `node`'s space.
    engine::Vec2 getLocationByTouchesInNode(engine::Touch* touch, engine::Node* node);
    // The box around the balloon's attachment in this layer's space; empty at the origin
    // when the slot is missing, shows nothing or has no outline.
    engine::Rect balloonBox() const;

    // The balloon hit test; always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void menuCloseCallback(engine::Ref* sender);

    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;

    // Child of the layer; null when the skeleton files could not be loaded (logged).
    engine::SkeletonAnimation* skeletonNode = nullptr;
    std::string currentState;
    std::string nextState;
    // A dictionary of state entries; empty when the table could not be read.
    engine::PlistValue stateTable = engine::PlistValue::makeDict();
    // The draggable picture (child of the layer; null when its picture is missing).
    KWTouchableSprite* dragSprite = nullptr;
};
