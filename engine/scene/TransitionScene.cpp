// Timing of a transition and the hand-over of the incoming scene.
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/director/Director.h"

namespace engine {

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!incoming) {
        logError("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = incoming;
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
    onProgress(0);
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Dropped before the end: the incoming scene was never handed over.
    if (!finished_ && inScene_->isRunning()) inScene_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) inScene_->cleanup();
    outScene_ = nullptr;
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // A small tolerance so that n frames of 1/60 s end a transition of n/60 s.
    if (elapsed_ + 1e-6 >= duration_) {
        finished_ = true;
        unscheduleUpdate();
        onProgress(1);
        outScene_ = nullptr;
        Director::instance().finishTransition(this);
        return;
    }
    onProgress(getProgress());
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (outScene_) outScene_->visit(renderer, parentToWorld);
    inScene_->visit(renderer, parentToWorld);
}

}  // namespace engine
