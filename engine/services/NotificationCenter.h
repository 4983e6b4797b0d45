// Named notifications: observers register a callback under a name and every post of that
// name calls them synchronously, in the order they were added.
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Member-function observer: void Target::handler(Ref* object).
using SEL_CallFuncO = void (Ref::*)(Ref*);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define callfuncO_selector(f) static_cast<::engine::SEL_CallFuncO>(&f)  // NOLINT(bugprone-macro-parentheses)

// Used on the main thread only.
//
// The centre does not own its targets: a target must remove its observers before it is
// destroyed (in its destructor or cleanup). During a post a target is retained around its
// own call, so an observer may remove itself or other observers, add observers, post, or
// remove its node from the tree; observers removed before their turn are not called, and
// observers added during a post wait for the next one.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Observers with a non-null `object` only hear posts carrying that same object.
    // A second add of the same (target, name) is ignored and returns false.
    bool addObserver(Ref* target, Callback callback, const std::string& name,
                     Ref* object = nullptr);
    bool addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                     Ref* object = nullptr);
    // True when the target had an observer under that name.
    bool removeObserver(Ref* target, const std::string& name);
    // Returns how many observers were removed.
    size_t removeAllObservers(Ref* target);
    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const { return observers_.size(); }

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    // Drops every observer (tests).
    void reset();

private:
    struct Observer {
        Ref* target = nullptr;  // not owned
        std::string name;
        Ref* object = nullptr;  // not owned; only compared
        Callback callback;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
