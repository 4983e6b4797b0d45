// A reference-counted, ordered list of reference-counted objects: the game's shared arrays
// (tool records, screenshot nodes) that are handed between scenes and services.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

class GameRefArray : public engine::Ref {
public:
    // An empty array, autoreleased.
    static GameRefArray* create();

    // Retains `object`; null is refused (asserted, ignored in release builds).
    void addObject(engine::Ref* object);
    void removeObjectAtIndex(size_t index);
    void removeAllObjects();
    size_t count() const { return objects_.size(); }
    // Null when `index` is out of range.
    engine::Ref* objectAtIndex(size_t index) const;
    // The element as T, null when out of range or of another type.
    template <class T>
    T* objectAtIndexAs(size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    bool containsObject(const engine::Ref* object) const;

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

    bool init() { return true; }

protected:
    GameRefArray() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    std::vector<engine::RefPtr<engine::Ref>> objects_;
};
