// Weak node references: they read the node while it lives and null from the start of its
// destruction, whoever holds the last copy, and never keep it alive.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/WeakNodePtr.h"

using namespace engine;

namespace {

class Child : public Node {
public:
    ENGINE_CREATE_FUNC(Child)
    // What a child sees of its parent while the parent is being destroyed.
    ~Child() override {
        if (seenFromDestructor) *seenFromDestructor = parentWatch.get();
        WeakNodePtr<Node> takenLate = parentRaw;
        if (takenLateSeen) *takenLateSeen = takenLate.get();
    }
    WeakNodePtr<Node> parentWatch;
    Node* parentRaw = nullptr;  // the parent, known without a weak reference
    Node** seenFromDestructor = nullptr;
    Node** takenLateSeen = nullptr;
};

struct Holder {
    WeakNodePtr<Child> child;
};

TEST(WeakNodePtr, ReadsTheNodeWhileItLivesAndNullOnceItIsDestroyed) {
    WeakNodePtr<Child> weak;
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak.expired());
    {
        RefPtr<Child> child = Child::create();
        AutoreleasePool::instance().drain();
        weak = child.get();
        EXPECT_EQ(weak.get(), child.get());
        EXPECT_EQ(static_cast<Child*>(weak), child.get());
        EXPECT_EQ(child->referenceCount(), 1u);  // not retained
        EXPECT_FALSE(weak.expired());
    }
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weak == nullptr);
}

TEST(WeakNodePtr, CopiesReassignmentsAndTheLastHolderShareOneToken) {
    RefPtr<Child> first = Child::create();
    RefPtr<Child> second = Child::create();
    std::vector<Holder> holders(3);
    for (Holder& holder : holders) holder.child = first.get();
    Holder copy = holders[0];
    holders[1].child = second.get();
    holders[2].child = nullptr;
    WeakNodePtr<Node> asBase = holders[0].child.get();

    first = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(holders[0].child.get(), nullptr);
    EXPECT_EQ(copy.child.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(holders[1].child.get(), second.get());
    EXPECT_EQ(holders[2].child.get(), nullptr);
    EXPECT_FALSE(holders[2].child.expired());

    // The node outlives some references and is outlived by others; ASan checks the token.
    holders.clear();
    second = nullptr;
    AutoreleasePool::instance().drain();
    copy = Holder();
    EXPECT_EQ(copy.child.get(), nullptr);
}

TEST(WeakNodePtr, IsNullInsideTheDestructionOfItsNodeAlsoWhenTakenThen) {
    Node* seen = reinterpret_cast<Node*>(1);
    Node* takenLate = reinterpret_cast<Node*>(1);
    {
        RefPtr<Node> parent = Node::create();
        Child* child = Child::create();
        child->parentWatch = parent.get();
        child->parentRaw = parent.get();
        child->seenFromDestructor = &seen;
        child->takenLateSeen = &takenLate;
        parent->addChild(child);
        AutoreleasePool::instance().drain();
        ASSERT_EQ(child->parentWatch.get(), parent.get());
    }
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(takenLate, nullptr);

    // A node that never had a weak reference gives a dead one during its destruction too.
    Node* neverWatched = reinterpret_cast<Node*>(1);
    {
        RefPtr<Node> parent = Node::create();
        Child* child = Child::create();
        child->parentRaw = parent.get();
        child->takenLateSeen = &neverWatched;
        parent->addChild(child);
        AutoreleasePool::instance().drain();
    }
    EXPECT_EQ(neverWatched, nullptr);
}

}  // namespace
