// Observer bookkeeping and re-entrant-safe posting.
#include "engine/services/NotificationCenter.h"

#include "engine/core/RefPtr.h"

#include <cassert>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

bool NotificationCenter::addObserver(Ref* target, Callback callback, const std::string& name,
                                     Ref* object) {
    assert(target && "addObserver needs a target to remove it by later");
    assert(callback && "addObserver needs a callback");
    if (!target || !callback) return false;
    if (hasObserver(target, name)) return false;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->name = name;
    observer->object = object;
    observer->callback = std::move(callback);
    observers_.push_back(std::move(observer));
    return true;
}

bool NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    assert(selector && "addObserver needs a selector");
    if (!selector) return false;
    return addObserver(target, [target, selector](Ref* sent) { (target->*selector)(sent); }, name,
                       object);
}

bool NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            observers_.erase(it);
            return true;
        }
    }
    return false;
}

size_t NotificationCenter::removeAllObservers(Ref* target) {
    return std::erase_if(observers_, [target](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target) return false;
        observer->removed = true;
        return true;
    });
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    for (const auto& observer : observers_)
        if (observer->target == target && observer->name == name) return true;
    return false;
}

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot, so callbacks may edit the list; the shared entries tell us which of the
    // snapshot were removed meanwhile (their targets may be gone by then).
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& observer : observers_)
        if (observer->name == name && (!observer->object || observer->object == object))
            snapshot.push_back(observer);
    for (const auto& observer : snapshot) {
        if (observer->removed) continue;
        // Still registered means still alive; hold it so the callback may drop the last
        // other reference (remove its node with cleanup) and keep running.
        RefPtr<Ref> keepAlive(observer->target);
        observer->callback(object);
    }
}

void NotificationCenter::reset() {
    for (const auto& observer : observers_) observer->removed = true;
    observers_.clear();
}

}  // namespace engine
