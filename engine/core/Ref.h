// Intrusive reference counting for every engine object, with an autorelease pool
// drained at the end of each frame.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    uint32_t referenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }

protected:
    Ref() = default;

private:
    // Atomic so a reference may be dropped on another thread (a request sent from a
    // worker thread is released there while the main thread holds it too).
    std::atomic<uint32_t> referenceCount_{1};
};

// The pool that balances `autorelease`: one per process, drained by the director after
// every frame (and by tests whenever they like).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far; objects autoreleased while draining wait for
    // the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Ends a two-phase construction: autoreleases `object` when its init succeeded, else
// deletes it (null is fine) and yields null.
template <class T>
T* keepIfInitialised(T* object, bool initialised) {
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Two-phase construction: a value-initialised object, then its virtual init with the
// same arguments. A failed init deletes the object and yields null; success autoreleases.
// It constructs the object itself, so a class with a protected constructor can befriend it.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    return keepIfInitialised(object, object && object->init(std::forward<Args>(args)...));
}

// The same with any initialiser, for inits not named init:
// createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); }).
template <class T, class Init>
T* createAutoreleasedWith(Init&& init) {
    T* object = new (std::nothrow) T();
    return keepIfInitialised(object, object && init(*object));
}

// Declares `static T* create(args...)` forwarding to `createAutoreleased<T>`. `T` is a class
// name, which no parentheses may wrap.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_CREATE_FUNC(T)                                           \
    template <class... CreateArgs>                                      \
    static T* create(CreateArgs&&... args) {                            \
        return ::engine::createAutoreleased<T>(std::forward<CreateArgs>(args)...); \
    }
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace engine
