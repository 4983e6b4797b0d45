// A stand-alone trial scene: one row of nine age numbers as a menu of text labels whose
// handlers do nothing.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Ref;
class Scene;
}  // namespace engine

class HelloWorld : public engine::Layer {
public:
    // A new scene whose only child is a new layer of this class (null layer: empty scene).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(HelloWorld)
    HelloWorld() = default;
    ~HelloWorld() override;

    bool init() override;
    void update(float dt) override;

    // The handler of all nine age items; does nothing (virtual so a trial can listen in).
    virtual void menuSelectAgeCallback(engine::Ref* sender);
    // Ends the application; no control is bound to it.
    void menuCloseCallback(engine::Ref* sender);
    void menuConditionCallback(engine::Ref* sender);
    void testFunc(engine::Node* node);
    void createPrincess(int index);
};
