// A non-owning reference to a node that knows when the node is gone: it reads as null from
// the moment the node's destruction begins, so a stale use is a checked null instead of a
// dangling pointer. It does not keep the node alive (RefPtr does).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace engine {

class Node;

namespace detail {

// Shared by a node and every weak reference to it; freed by whichever lets go last. Nodes
// live on the main thread, so plain counts do.
struct NodeLifeToken {
    uint32_t holders = 1;  // the node itself while alive, plus each weak reference
    bool alive = true;

    void hold() { ++holders; }
    // Out of line: inlined into every holder, GCC's use-after-free check misreads the
    // `delete this` of the last holder.
    void drop();
};

// The token of `node` (made on first use); null for null.
NodeLifeToken* lifeTokenOf(Node* node);

}  // namespace detail

// T is Node or a node class; it may be incomplete where the member is declared, but must be
// complete where a pointer is assigned.
template <class T>
class WeakNodePtr {
public:
    WeakNodePtr() = default;
    WeakNodePtr(std::nullptr_t) {}
    WeakNodePtr(T* node) { reset(node); }
    WeakNodePtr(const WeakNodePtr& other) : node_(other.node_), token_(other.token_) {
        if (token_) token_->hold();
    }
    WeakNodePtr& operator=(const WeakNodePtr& other) {
        if (this != &other) {
            if (other.token_) other.token_->hold();
            release();
            node_ = other.node_;
            token_ = other.token_;
        }
        return *this;
    }
    WeakNodePtr& operator=(T* node) {
        reset(node);
        return *this;
    }
    WeakNodePtr& operator=(std::nullptr_t) {
        release();
        return *this;
    }
    ~WeakNodePtr() { release(); }

    // The node, or null once it is gone (or was never set).
    T* get() const { return token_ && token_->alive ? node_ : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const {
        T* node = get();
        assert(node && "WeakNodePtr: use of a node that is gone or was never set");
        return node;
    }
    T& operator*() const { return *operator->(); }
    // True when a node was set and has been destroyed since.
    bool expired() const { return token_ && !token_->alive; }

private:
    void reset(T* node) {
        detail::NodeLifeToken* token = detail::lifeTokenOf(node);
        if (token) token->hold();
        release();
        node_ = node;
        token_ = token;
    }
    void release() {
        if (token_) token_->drop();
        node_ = nullptr;
        token_ = nullptr;
    }

    T* node_ = nullptr;
    detail::NodeLifeToken* token_ = nullptr;
};

}  // namespace engine
