// Reference counting and the autorelease pool.
#include "engine/core/Ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    // Relaxed order is enough: the caller already holds a reference, which keeps the object alive.
    [[maybe_unused]] uint32_t before = referenceCount_.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0 && "retain of a destroyed object");
}

void Ref::release() {
    // Acquire-release order lets the deleting thread see what others wrote before dropping their
    // references.
    uint32_t before = referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of a destroyed object");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

// Takes over the caller's reference without retaining; an object added twice is released twice.
void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    // Swapped out first because a destructor may autorelease, and growing the vector being looped
    // over would invalidate its iterators.
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
