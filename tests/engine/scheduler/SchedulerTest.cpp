// The scheduler: timing of intervals, delays and repeats, replacement of an entry, changes
// made from inside callbacks, frame order, pausing and the lifetime of non-node targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

// Not exactly representable as a float, so the frame numbers expected below also rely on the
// scheduler coping with small rounding errors.
constexpr float kFrame = 1 / 60.f;

// A node with member selectors that log each run with the frame it happened in.
class Ticker : public Node {
public:
    ENGINE_CREATE_FUNC(Ticker)
    bool init() override { return Node::init(); }
    void tickA(float) { runs.push_back("A@" + std::to_string(*frame)); }
    void tickB(float) { runs.push_back("B@" + std::to_string(*frame)); }
    void update(float) override { runs.push_back("U@" + std::to_string(*frame)); }
    std::vector<std::string> runs;
    // Points at the fixture's counter and is read on each tick, so it must be set before the first
    // frame runs; runningTicker() does that.
    const int* frame = nullptr;
};

// A non-node target, such as a game singleton.
class Service : public Ref {
public:
    explicit Service(bool* destroyed) : destroyed_(destroyed) {}
    ~Service() override { *destroyed_ = true; }
    void onTimer(float) { ++runs; }
    int runs = 0;

private:
    // Written by the destructor, so the flag has to outlive the service.
    bool* destroyed_;
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The scheduler is shared by the whole process, and its entries hold lambdas that refer to
        // locals of the finished test. They are dropped first, then the drain lets go of the
        // tickers.
        Scheduler::instance().reset();
        AutoreleasePool::instance().drain();
    }
    // The caller gets a raw pointer that the autorelease pool keeps valid until TearDown, so a
    // test using it must not drain the pool. onEnter() is called by hand because the ticker is in
    // no scene.
    Ticker* runningTicker() {
        Ticker* t = Ticker::create();
        t->frame = &frame;
        t->onEnter();
        return t;
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so callbacks in the first frame log 1.
            ++frame;
            Scheduler::instance().update(dt);
        }
    }
    int frame = 0;
};

TEST_F(SchedulerTest, ReschedulingTheSameSelectorOnlyChangesItsInterval) {
    Ticker* t = runningTicker();
    t->schedule(schedule_selector(Ticker::tickA), 1.0f);
    t->schedule(schedule_selector(Ticker::tickA), 0.5f);
    EXPECT_EQ(Scheduler::instance().entryCount(t), 1u);
    // At 60 frames per second 0.5 s is 30 frames, giving runs at 30 and 60. A surviving 1 s entry
    // would add a second A@60.
    frames(60);
    EXPECT_EQ(t->runs, (std::vector<std::string>{"A@30", "A@60"}));

    // The same for keyed functions.
    int keyed = 0;
    t->schedule([&](float) { ++keyed; }, 0.25f, "k");
    // Under an existing key only the interval is taken over, the first function stays. After 30
    // frames (0.5 s) keyed is therefore 1: the new function would have made it 100, the old
    // interval 2.
    t->schedule([&](float) { keyed += 100; }, 0.5f, "k");
    EXPECT_EQ(Scheduler::instance().entryCount(t), 2u);
    frames(30);
    EXPECT_EQ(keyed, 1);  // one entry, at the new interval
}

TEST_F(SchedulerTest, ShortIntervalsFireAtMostOncePerFrameAndKeepTheRemainder) {
    Ticker* t = runningTicker();
    int fast = 0, medium = 0;
    t->schedule([&](float) { ++fast; }, 0.004f, "fast");      // several per frame
    t->schedule([&](float) { ++medium; }, 0.025f, "medium");  // 1.5 frames
    frames(60);
    // Missed intervals are not caught up: 0.004 s fits into one second 250 times, yet there is one
    // run per frame.
    EXPECT_EQ(fast, 60);
    // Forty intervals fit in one second only if each overshoot counts towards the next.
    EXPECT_EQ(medium, 40);
}

TEST_F(SchedulerTest, DelayRepeatAndOneShots) {
    Ticker* t = runningTicker();
    // The repeat count is in addition to the first run. The first comes after the 0.5 s delay at
    // frame 30, then one every 0.1 s, or 6 frames: 36 and 42.
    t->schedule(schedule_selector(Ticker::tickA), 0.1f, 2, 0.5f);  // 3 runs
    t->scheduleOnce(schedule_selector(Ticker::tickB), 0);          // next frame
    frames(120);
    EXPECT_EQ(t->runs, (std::vector<std::string>{"B@1", "A@30", "A@36", "A@42"}));
    EXPECT_FALSE(t->isScheduled(schedule_selector(Ticker::tickA)));
    // Without a target the count covers the whole scheduler, so this also shows that both finished
    // entries were removed.
    EXPECT_EQ(Scheduler::instance().entryCount(), 0u);
}

TEST_F(SchedulerTest, FloatFramesThatSumJustShortOfAnIntervalStillFire) {
    Ticker* t = runningTicker();
    t->scheduleOnce(schedule_selector(Ticker::tickA), 0.3f);
    frames(3, 0.1f);  // 3 x 0.1f is slightly less than 0.3f
    EXPECT_EQ(t->runs, (std::vector<std::string>{"A@3"}));
}

TEST_F(SchedulerTest, EntriesRunInStartOrderAndNewOnesWaitForTheNextFrame) {
    Ticker* t = runningTicker();
    t->schedule(schedule_selector(Ticker::tickA));
    t->scheduleUpdate();
    int added = 0;
    // Started last, so it adds its two entries at the end of the first pass. They must not be
    // picked up by the pass still running, and in frame 2 they come after A and U.
    t->scheduleOnce(
        [&](float) {
            t->schedule(schedule_selector(Ticker::tickB));
            t->schedule([&](float) { ++added; }, 0, "added");
        },
        0, "adder");
    frames(1);
    EXPECT_EQ(t->runs, (std::vector<std::string>{"A@1", "U@1"}));
    EXPECT_EQ(added, 0);
    frames(1);
    EXPECT_EQ(t->runs, (std::vector<std::string>{"A@1", "U@1", "A@2", "U@2", "B@2"}));
    EXPECT_EQ(added, 1);
}

// Removals between frames leave dead slots that are purged in bulk: the lookups and the run
// order across targets must not notice.
TEST_F(SchedulerTest, ManyTargetsKeepStartOrderAndLookupsThroughRemovalsBetweenFrames) {
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 6; ++i) tickers.push_back(runningTicker());
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        tickers[i]->schedule(schedule_selector(Ticker::tickA));
        tickers[i]->schedule([&order, i](float) { order.push_back(i); }, 0, "k");
    }
    for (int i : {0, 2, 3, 5}) tickers[i]->unschedule("k");
    // Scheduling again after an unschedule makes a new entry at the end instead of reviving the
    // old place. That is why 30 follows 1 and 4 in the order below.
    tickers[3]->schedule([&order](float) { order.push_back(30); }, 0, "k");
    tickers[1]->unschedule(schedule_selector(Ticker::tickA));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tickers[i]->isScheduled("k"), i == 1 || i == 3 || i == 4) << i;
        EXPECT_EQ(tickers[i]->isScheduled(schedule_selector(Ticker::tickA)), i != 1) << i;
        EXPECT_FALSE(tickers[i]->isScheduled(schedule_selector(Ticker::tickB))) << i;
    }
    // Five tickA entries (all tickers but 1) plus the "k" entries of 1, 3 and 4.
    EXPECT_EQ(Scheduler::instance().entryCount(), 8u);
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 30}));
    EXPECT_TRUE(tickers[1]->runs.empty());
    EXPECT_EQ(tickers[5]->runs, (std::vector<std::string>{"A@1"}));
}

TEST_F(SchedulerTest, UnschedulingBetweenFramesReleasesTheCallbacksCapturesAtOnce) {
    Ticker* t = runningTicker();
    bool destroyed = false;
    // The new object starts with one reference and the RefPtr adds a second. The release drops the
    // first, the capture adds one, and clearing held leaves the capture as sole owner.
    RefPtr<Service> held(new Service(&destroyed));
    held->release();  // the capture below holds the only other reference
    t->schedule([held](float) { ++held->runs; }, 0, "hold");
    held = nullptr;
    frames(1);
    ASSERT_FALSE(destroyed);
    // No frame and no drain follow before the check, so the entry's function must be destroyed
    // inside this call.
    t->unschedule("hold");
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallback) {
    Ticker* t = runningTicker();
    int self = 0, other = 0;
    t->schedule(
        [&](float) {
            ++self;
            // The lambda goes on using its captures after this line, so the scheduler has to keep
            // the running function alive until it returns, although the entry already counts as
            // gone.
            t->unschedule("self");
            EXPECT_FALSE(t->isScheduled("self"));
        },
        0, "self");
    t->schedule([&](float) { ++other; }, 0, "other");
    frames(5);
    EXPECT_EQ(self, 1);
    // Removing an entry in the middle of a pass must not make the pass skip its neighbour.
    EXPECT_EQ(other, 5);

    // A one-shot that schedules itself again from its own run keeps going.
    int again = 0;
    std::function<void(float)> rearm = [&](float) {
        ++again;
        // The key is that of the one-shot now running. The new request has to survive the clean-up
        // of the finished one, otherwise again would stop at 1.
        if (again < 3) t->scheduleOnce(rearm, 0, "again");
    };
    t->scheduleOnce(rearm, 0, "again");
    frames(5);
    EXPECT_EQ(again, 3);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromACallbackSkipsTheRestOfThePass) {
    Ticker* t = runningTicker();
    t->schedule([&](float) { t->unscheduleAllCallbacks(); }, 0, "first");
    // Both this and the update start after "first", so they are still due in the pass in which it
    // removes them. One run of either would leave an entry in runs.
    t->schedule(schedule_selector(Ticker::tickA));
    t->scheduleUpdate();
    frames(3);
    EXPECT_TRUE(t->runs.empty());
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTime) {
    Ticker* t = runningTicker();
    t->schedule(schedule_selector(Ticker::tickA), 0.5f);
    frames(20);
    t->pause();
    frames(100);
    EXPECT_TRUE(t->runs.empty());
    t->resume();
    // 20 frames before the pause and 10 after it make the 30 that 0.5 s needs, hence frame 130. If
    // paused time counted, the run would come right after resume, at 121.
    frames(10);
    EXPECT_EQ(t->runs, (std::vector<std::string>{"A@130"}));
}

TEST_F(SchedulerTest, NonNodeTargetsAreRetainedWhileScheduledAndCanBePausedExplicitly) {
    bool destroyed = false;
    auto* service = new Service(&destroyed);
    // Hands the creation reference to the pool. After the drain below only the scheduler's own
    // reference keeps the service alive.
    service->autorelease();
    auto& scheduler = Scheduler::instance();
    scheduler.schedule(static_cast<SEL_SCHEDULE>(&Service::onTimer), service, 0, true);
    AutoreleasePool::instance().drain();
    ASSERT_FALSE(destroyed);
    frames(3);
    EXPECT_EQ(service->runs, 0);  // scheduled paused
    scheduler.resumeTarget(service);
    frames(3);
    EXPECT_EQ(service->runs, 3);
    // This was the target's last entry, so the scheduler gives up its reference at once; service
    // must not be touched afterwards.
    scheduler.unschedule(static_cast<SEL_SCHEDULE>(&Service::onTimer), service);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, ANonNodeTargetReleasedByItsLastOneShotDiesAfterThePass) {
    bool destroyed = false;
    auto* service = new Service(&destroyed);
    Scheduler::instance().schedule(
        [service](float) {
            service->onTimer(0);
            // Reads the target after its work is done: the one-shot is spent, but the target may
            // not be freed before the callback has returned.
            EXPECT_EQ(service->runs, 1);
        },
        service, 0, 0, 0, false, "once");
    service->release();  // the scheduler holds the only reference now
    ASSERT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
}

}  // namespace
