// The game's reference-counted object list.
#include "game/app/GameRefArray.h"

#include <algorithm>
#include <cassert>

// Keeps objects in insertion order, each through a RefPtr, so adding takes a reference and
// removing or clearing gives it back. The same object may be added twice and then holds two
// references.
GameRefArray* GameRefArray::create() { return engine::createAutoreleased<GameRefArray>(); }

void GameRefArray::addObject(engine::Ref* object) {
    assert(object && "GameRefArray::addObject: null object");
    if (!object) return;
    objects_.emplace_back(object);
}

void GameRefArray::removeObjectAtIndex(size_t index) {
    // Later elements move down by one, so a loop that removes by rising index must not advance
    // after a removal.
    if (index < objects_.size()) objects_.erase(objects_.begin() + static_cast<long>(index));
}

void GameRefArray::removeAllObjects() { objects_.clear(); }

engine::Ref* GameRefArray::objectAtIndex(size_t index) const {
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

bool GameRefArray::containsObject(const engine::Ref* object) const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [object](const engine::RefPtr<engine::Ref>& o) { return o.get() == object; });
}
