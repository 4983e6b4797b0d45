// Actions that act once, at once: show, hide, toggle, remove self, place and call-backs.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Member-function call-backs for call-back actions: none, the node, the node and data.
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define callfunc_selector(f) static_cast<::engine::SEL_CallFunc>(&f)  // NOLINT(bugprone-macro-parentheses)
#define callfuncN_selector(f) static_cast<::engine::SEL_CallFuncN>(&f)  // NOLINT(bugprone-macro-parentheses)
#define callfuncND_selector(f) static_cast<::engine::SEL_CallFuncND>(&f)  // NOLINT(bugprone-macro-parentheses)

// Acts in update(1) and is done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool done_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create() {
        return createAutoreleased<Show>();
    }
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() {
        return createAutoreleased<Hide>();
    }
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create() {
        return createAutoreleased<ToggleVisibility>();
    }
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* reverse() const override { return ToggleVisibility::create(); }
};

// Removes the node from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true) {
        return createAutoreleased<RemoveSelf>(cleanup);
    }
    bool init(bool cleanup = true) {
        cleanup_ = cleanup;
        return true;
    }
    void update(float t) override;

private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position) {
        return createAutoreleased<Place>(position);
    }
    bool init(const Vec2& position) {
        position_ = position;
        return true;
    }
    void update(float t) override;

private:
    Vec2 position_;
};

// Calls a function, or a member function of a target (retained for the action's life).
// The function and what it captures live as long as the action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function) {
        return createAutoreleased<CallFunc>(std::move(function));
    }
    static CallFunc* create(Ref* selectorTarget, SEL_CallFunc selector) {
        return createAutoreleased<CallFunc>(selectorTarget, selector);
    }
    bool init(std::function<void()> function);
    bool init(Ref* selectorTarget, SEL_CallFunc selector);
    void update(float t) override;
    // Runs the call-back now.
    virtual void execute();
    Ref* getSelectorTarget() const { return selectorTarget_.get(); }

protected:
    RefPtr<Ref> selectorTarget_;

private:
    std::function<void()> function_;
    SEL_CallFunc selector_ = nullptr;
};

// Calls back with the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> function) {
        return createAutoreleased<CallFuncN>(std::move(function));
    }
    static CallFuncN* create(Ref* selectorTarget, SEL_CallFuncN selector) {
        return createAutoreleased<CallFuncN>(selectorTarget, selector);
    }
    bool init(std::function<void(Node*)> function);
    bool init(Ref* selectorTarget, SEL_CallFuncN selector);
    void execute() override;

private:
    std::function<void(Node*)> function_;
    SEL_CallFuncN selector_ = nullptr;
};

// Calls back with the node and a data pointer given at creation.
class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data) {
        return createAutoreleased<CallFuncND>(std::move(function), data);
    }
    static CallFuncND* create(Ref* selectorTarget, SEL_CallFuncND selector, void* data) {
        return createAutoreleased<CallFuncND>(selectorTarget, selector, data);
    }
    bool init(std::function<void(Node*, void*)> function, void* data);
    bool init(Ref* selectorTarget, SEL_CallFuncND selector, void* data);
    void execute() override;

private:
    std::function<void(Node*, void*)> function_;
    SEL_CallFuncND selector_ = nullptr;
    void* data_ = nullptr;
};

}  // namespace engine
