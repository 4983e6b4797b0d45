// The 3-2-1-GO overlay shown before some games start: it swallows every touch, shows each
// step for one second with a sound, then starts the game and removes itself.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameCountDownFinishedDelegate;

class MiniGameCountDownLayer : public engine::Layer {
public:
    // An empty scene node holding a new overlay at z 1, for the game to add at z 10. The
    // delegate is not owned and may be null.
    static engine::Node* scene(MiniGameCountDownFinishedDelegate* delegate);
    ENGINE_CREATE_FUNC(MiniGameCountDownLayer)
    bool init() override;

    // Ends of the steps, each given the step sprite.
    void action3Callback(engine::Node* node);
    void action2Callback(engine::Node* node);
    void action1Callback(engine::Node* node);
    // After GO: tells the delegate, then removes the overlay.
    void actionEndCallback(engine::Node* node);
    void close();

    void setDelegate(MiniGameCountDownFinishedDelegate* value) { delegate = value; }

    // --- what tests look at -----------------------------------------------------------------
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getStepSprite() const { return stepSprite; }

    static constexpr const char* kStepSound = "Common_countdown.mp3";
    static constexpr const char* kGoSound = "Common_countdown_go.mp3";
    // Each step's grow-and-fade.
    static constexpr float kStepSeconds = 1.0f;

    MiniGameCountDownLayer() = default;

private:
    // Shows `picture` at the first picture's size, from half size and fully opaque, sounds
    // `sound` and runs the step again, ending in `next`.
    void nextStep(engine::Node* node, const char* picture, const char* sound, void (MiniGameCountDownLayer::*next)(engine::Node*));
    void runStep(engine::Node* node, void (MiniGameCountDownLayer::*next)(engine::Node*));

    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the overlay
    engine::WeakNodePtr<engine::Sprite> stepSprite;              // child of the pop layer
    MiniGameCountDownFinishedDelegate* delegate = nullptr;  // not owned
    bool finished = false;
};
