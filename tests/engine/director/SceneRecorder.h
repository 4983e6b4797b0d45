// A scene that records its lifecycle calls into a shared log, and a one-second slide
// action, for the director tests.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scene.h"

namespace enginetest {

using Lines = std::vector<std::string>;

class RecordingScene : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(RecordingScene)
    using engine::Scene::init;
    bool init(const std::string& name, Lines* log) {
        name_ = name;
        log_ = log;
        return Scene::init();
    }
    void onEnter() override {
        log_->push_back(name_ + ".enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + ".didFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back(name_ + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + ".cleanup");
        Scene::cleanup();
    }

private:
    std::string name_;
    Lines* log_ = nullptr;
};

// Moves its target's x from 0 to 100 over its duration.
class Slide : public engine::ActionInterval {
public:
    ENGINE_CREATE_FUNC(Slide)
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override { target_->setPositionX(100 * t); }
};

}  // namespace enginetest
