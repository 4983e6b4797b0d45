// Shared pieces of the action tests: a running root node and frame stepping.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace actiontest {

// At this step length 0.5 s takes 30 frames and 0.1 s takes 6, which is how the tests work out
// their frame counts.
constexpr float kFrame = 1 / 60.f;

// Records every progress value it is given.
class ProgressProbe : public engine::ActionInterval {
public:
    // The pool takes over the reference made by new, so a probe needs another owner, such as the
    // action manager, to outlive the next drain.
    static ProgressProbe* create(float duration) {
        auto* probe = new ProgressProbe();
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }
    // Counting starts lets a test tell a restarted action from one that merely went on running.
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void update(float t) override { values.push_back(t); }
    std::vector<float> values;
    int starts = 0;
};

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::Node::create();
        root->onEnter();
    }
    // The root reference goes first, then the managers are reset, and the pool is drained last so
    // that it also catches objects autoreleased during the earlier steps.
    void TearDown() override {
        root = nullptr;
        engine::ActionManager::instance().reset();
        engine::Scheduler::instance().reset();
        engine::AutoreleasePool::instance().drain();
    }
    // A running node on stage.
    engine::Node* node() {
        engine::Node* n = engine::Node::create();
        root->addChild(n);
        return n;
    }
    // Steps the action manager directly, without going through the scheduler.
    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::ActionManager::instance().update(dt);
    }
    engine::RefPtr<engine::Node> root;
};

}  // namespace actiontest
