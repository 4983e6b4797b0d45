// The notification centre: call order, duplicates, payload filtering, and edits of the
// observer list (including destroyed targets) while a post runs.
#include "engine/services/NotificationCenter.h"

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::NotificationCenter;
using engine::Ref;

namespace {

// Registers callbacks with a centre, posts names and compares who was called, in which order and
// with which payload. Most tests append labels to the fixture's one list, so a single vector shows
// order as well as presence, while Target counts its own calls for member selectors. The centre
// knows targets by pointer without keeping them alive, so a target has to outlive its registration
// or take it away in its destructor, as the nodes here do.
class Target : public Ref {
public:
    Target() = default;
    int calls = 0;
    Ref* lastObject = nullptr;
    void onNotice(Ref* object) {
        ++calls;
        lastObject = object;
    }
};

// Like the game's nodes: takes its observers away when it is destroyed.
class ObservingNode : public engine::Node {
public:
    // Null until a test sets it, and the destructor then has nothing to unregister from.
    NotificationCenter* center = nullptr;
    int calls = 0;
    ~ObservingNode() override {
        if (center) center->removeAllObservers(this);
    }
};

class NotificationCenterTest : public ::testing::Test {
public:  // the edit table below reaches in through a reference
    NotificationCenter center;
    std::vector<std::string> calls;
    Target a, b, c, d;

    // The label is copied into the callback but the fixture is captured by pointer, so the
    // callback must not run after the fixture is gone.
    NotificationCenter::Callback record(const std::string& label) {
        return [this, label](Ref*) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, ObserversRunInOrderAddedAndOnlyForTheirName) {
    center.addObserver(&b, record("b"), "N");
    center.addObserver(&a, record("a"), "N");
    center.addObserver(&c, record("c-other"), "OTHER");
    center.addObserver(&c, record("c"), "N");
    // A second registration for the same target and name is refused even though its callback
    // differs, so the count stays at 4 and "a-again" is never recorded.
    EXPECT_FALSE(center.addObserver(&a, record("a-again"), "N"));
    EXPECT_EQ(center.observerCount(), 4u);

    center.postNotification("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    calls.clear();
    center.postNotification("OTHER");
    center.postNotification("NOBODY");
    EXPECT_EQ(calls, std::vector<std::string>{"c-other"});
}

TEST_F(NotificationCenterTest, MemberSelectorsAndPayloadFiltering) {
    Target sender, otherSender;
    center.addObserver(&a, callfuncO_selector(Target::onNotice), "N");
    // With a sender given, only posts carrying that same pointer reach b. The post without a
    // payload and the one from otherSender pass it by, while a, registered without a sender, gets
    // all three.
    center.addObserver(&b, callfuncO_selector(Target::onNotice), "N", &sender);

    center.postNotification("N");
    center.postNotification("N", &otherSender);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(a.lastObject, &otherSender);
    EXPECT_EQ(b.calls, 0);

    center.postNotification("N", &sender);
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.lastObject, &sender);
}

TEST_F(NotificationCenterTest, ObserversHoldNoReferenceToTheirTargets) {
    uint32_t before = a.referenceCount();
    center.addObserver(&a, callfuncO_selector(Target::onNotice), "N");
    EXPECT_EQ(a.referenceCount(), before);
    center.postNotification("N");
    EXPECT_EQ(a.referenceCount(), before);
}

TEST_F(NotificationCenterTest, RemovalTakesOneNameOrEverythingOfATarget) {
    center.addObserver(&a, record("a1"), "N1");
    center.addObserver(&a, record("a2"), "N2");
    center.addObserver(&a, record("a3"), "N3");
    center.addObserver(&b, record("b1"), "N1");

    EXPECT_TRUE(center.removeObserver(&a, "N2"));
    EXPECT_FALSE(center.removeObserver(&a, "N2"));
    EXPECT_FALSE(center.removeObserver(&c, "N1"));
    // Two, not three: the N2 registration already went in the single removal above.
    EXPECT_EQ(center.removeAllObservers(&a), 2u);
    EXPECT_EQ(center.removeAllObservers(&a), 0u);

    for (const char* name : {"N1", "N2", "N3"}) center.postNotification(name);
    EXPECT_EQ(calls, std::vector<std::string>{"b1"});
    // Removed observers may be added again.
    EXPECT_TRUE(center.addObserver(&a, record("a1"), "N1"));
}

// Each case edits the list from inside the second of four observers a, b, c, d.
TEST_F(NotificationCenterTest, EditsDuringAPostTakeEffectAtOnce) {
    // The first post shows what an edit does to the run in progress, the second what list it
    // leaves behind.
    struct Case {
        const char* what;
        std::function<void(NotificationCenterTest&)> edit;
        std::vector<std::string> firstPost;
        std::vector<std::string> secondPost;
    };
    const std::vector<Case> cases = {
        {"removes itself", [](NotificationCenterTest& t) { t.center.removeObserver(&t.b, "N"); },
         {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"removes a later one", [](NotificationCenterTest& t) { t.center.removeObserver(&t.c, "N"); },
         {"a", "b", "d"}, {"a", "b", "d"}},
        {"removes an earlier one", [](NotificationCenterTest& t) { t.center.removeObserver(&t.a, "N"); },
         {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"removes all of a later target",
         [](NotificationCenterTest& t) { t.center.removeAllObservers(&t.d); }, {"a", "b", "c"}, {"a", "b", "c"}},
        {"adds one", [](NotificationCenterTest& t) {
             // Static because the centre keeps only a pointer to it after this lambda returns. The
             // running post skips an observer added during it, so "late" first shows up in the
             // second post.
             static Target late;
             t.center.addObserver(&late, t.record("late"), "N");
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d", "late"}},
        {"re-adds a later one", [](NotificationCenterTest& t) {
             // Adding again makes a new registration at the end of the list. The running post has
             // lost the old c and does not pick up c2, and the next one calls it after d.
             t.center.removeObserver(&t.c, "N");
             t.center.addObserver(&t.c, t.record("c2"), "N");
         },
         {"a", "b", "d"}, {"a", "b", "d", "c2"}},
        {"resets the centre", [](NotificationCenterTest& t) { t.center.reset(); }, {"a", "b"}, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // All cases share the fixture's centre, so the callbacks of the previous case, which refer
        // to its finished locals, must go first.
        center.reset();
        calls.clear();
        // Limits the edit to the first post. Without it the second post would edit again, and
        // "adds one" would try to register the same target twice.
        bool edited = false;
        center.addObserver(&a, record("a"), "N");
        center.addObserver(&b, [&](Ref*) {
            calls.push_back("b");
            if (!edited) {
                edited = true;
                testCase.edit(*this);
            }
        }, "N");
        center.addObserver(&c, record("c"), "N");
        center.addObserver(&d, record("d"), "N");
        center.postNotification("N");
        EXPECT_EQ(calls, testCase.firstPost);
        calls.clear();
        center.postNotification("N");
        EXPECT_EQ(calls, testCase.secondPost);
    }
}

TEST_F(NotificationCenterTest, NestedPostsRunInsideTheOuterOne) {
    // The inner post finishes before this callback returns, so b-inner lands between a and
    // c-outer.
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        center.postNotification("INNER");
    }, "OUTER");
    center.addObserver(&b, record("b-inner"), "INNER");
    center.addObserver(&c, record("c-outer"), "OUTER");
    center.postNotification("OUTER");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b-inner", "c-outer"}));
}

// A node removed with cleanup from inside its own observer stays alive until the callback
// returns; a node destroyed by an earlier observer is not called. ASan catches a mistake.
TEST_F(NotificationCenterTest, TargetsDestroyedDuringAPostAreSafe) {
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    auto* self = engine::createAutoreleased<ObservingNode>();
    auto* victim = engine::createAutoreleased<ObservingNode>();
    self->center = &center;
    victim->center = &center;
    parent->addChild(self);
    parent->addChild(victim);
    // Draining gives up the pool's references, so the tree holds the only one to each node.
    // Without this step removing a node from its parent would not destroy it, and the test would
    // prove nothing.
    engine::AutoreleasePool::instance().drain();
    ASSERT_EQ(self->referenceCount(), 1u);

    // Starts at -1 so that a callback that never ran cannot pass for one that did.
    int selfCallsAfterRemoval = -1;
    center.addObserver(self, [&, self](Ref*) {
        self->removeFromParentAndCleanup(true);  // drops the last reference held by the tree
        // Writes to the node after its removal from the tree, which is valid only while the centre
        // holds it for the length of the call.
        selfCallsAfterRemoval = ++self->calls;
    }, "N");
    // Registered before victim, so the node is destroyed when its own turn in the same post is
    // still to come.
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        victim->removeFromParentAndCleanup(true);  // destroys victim, which unregisters
    }, "N");
    center.addObserver(victim, [&, victim](Ref*) {
        calls.push_back("victim");
        ++victim->calls;
    }, "N");
    center.addObserver(&b, record("b"), "N");

    center.postNotification("N");
    EXPECT_EQ(selfCallsAfterRemoval, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(center.observerCount(), 2u);  // a and b; both nodes unregistered when destroyed
}

TEST(NotificationCenterInstance, IsSharedAndResets) {
    Target target;
    NotificationCenter& center = NotificationCenter::instance();
    // The instance is shared by the whole process, so registrations left by other code would upset
    // the counts.
    center.reset();
    center.addObserver(&target, callfuncO_selector(Target::onNotice), "NOTIFICATION_COINS_NUM_CHANGE");
    NotificationCenter::instance().postNotification("NOTIFICATION_COINS_NUM_CHANGE");
    EXPECT_EQ(target.calls, 1);
    // The target is a local, and its registration must not stay in the shared centre after the
    // test returns.
    center.reset();
    EXPECT_EQ(center.observerCount(), 0u);
}

}  // namespace
