// Shared pieces of the node tests: a probe node that records what happens to it, and a
// fixture that leaves the singletons empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace nodetest {

struct Journal {
    std::vector<std::string> lines;
    int destroyed = 0;
    void add(const std::string& line) { lines.push_back(line); }
};

class Probe : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Probe)
    bool init(const std::string& name, Journal* journal) {
        setName(name);
        journal_ = journal;
        return engine::Node::init();
    }
    ~Probe() override {
        if (journal_) ++journal_->destroyed;
    }
    void onEnter() override {
        note("enter");
        engine::Node::onEnter();
    }
    void onExit() override {
        note("exit");
        engine::Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        engine::Node::cleanup();
    }
    void draw(engine::Renderer&, const engine::AffineTransform&) override { note("draw"); }

private:
    void note(const char* what) {
        if (journal_) journal_->add(getName() + ":" + what);
    }
    Journal* journal_ = nullptr;
};

class NodeFixture : public ::testing::Test {
protected:
    // Outlives the autoreleased probes, which write to it when destroyed in TearDown.
    Journal journal;
    void TearDown() override {
        engine::ActionManager::instance().reset();
        engine::Scheduler::instance().reset();
        engine::AutoreleasePool::instance().drain();
    }
    static void frames(int count, float dt = 1 / 60.f) {
        for (int i = 0; i < count; ++i) {
            engine::ActionManager::instance().update(dt);
            engine::Scheduler::instance().update(dt);
        }
    }
};

}  // namespace nodetest
