// The desktop table behind the Java bridge: handlers, fallbacks with their log lines,
// argument checks, recording, the global accessor and calls from several threads.
#include "engine/services/JavaBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Log.h"

namespace {

using engine::DesktopJavaBridge;
using engine::JavaArgs;
using engine::JavaCall;
using engine::JavaResult;
using engine::LogCapture;

// Exercises the table that stands in for Java on the desktop: handlers are registered under class,
// method and signature, and typed calls look them up. A call passes an argument check first, then
// runs its handler, and the result is checked against the return type wanted. When a step fails,
// the caller gets false, 0 or an empty string and a line goes to the log. Most tests build their
// own bridge, while the accessor test swaps the global one and puts a default back at the end. The
// last test calls one bridge from four threads.
const std::string kHost = "com/plexa2d/morvane/template/QXJni";
// In JNI notation: an int, two strings and an int, returning nothing.
const std::string kNotify = "(ILjava/lang/String;Ljava/lang/String;I)V";

TEST(DesktopJavaBridge, PassesArgumentsToTheRegisteredHandlerAndReturnsItsResult) {
    DesktopJavaBridge bridge;
    JavaArgs seen;
    bridge.registerMethod(kHost, "setLocalNotification", kNotify, [&](const JavaArgs& args) {
        // Copies the arguments out so that they can be compared once the call has returned.
        seen = args;
        return JavaResult{};
    });
    bridge.registerMethod(kHost, "isAppInstalled", "(Ljava/lang/String;)Z",
                          [](const JavaArgs& args) {
                              // std::get throws on a wrong type or the index may be missing, yet
                              // no guard is needed here: the bridge checks number and types
                              // against the signature before a handler runs.
                              return JavaResult{std::get<std::string>(args[0]) == "com.x"};
                          });
    bridge.registerMethod(kHost, "count", "(ZI)I", [](const JavaArgs& args) {
        // Uses both arguments, so a swapped or lost one shows in the result: true and 21 give 42,
        // false would give -1.
        return JavaResult{std::get<bool>(args[0]) ? std::get<int>(args[1]) * 2 : -1};
    });
    bridge.registerMethod(kHost, "rate", "()F", [](const JavaArgs&) { return JavaResult{0.25f}; });
    // The text ends in a four-byte UTF-8 character, which has to come back byte for byte.
    bridge.registerMethod(kHost, "getAppVersion", "()Ljava/lang/String;",
                          [](const JavaArgs&) { return JavaResult{std::string("2.1\xF0\x9F\x98\x80")}; });

    bridge.callStaticVoid(kHost, "setLocalNotification", kNotify,
                          {2, std::string(), std::string("Your Daily Bonus"), 90000});
    EXPECT_EQ(seen, (JavaArgs{2, std::string(), std::string("Your Daily Bonus"), 90000}));
    EXPECT_TRUE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {"com.x"}));
    EXPECT_FALSE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {"com.y"}));
    EXPECT_EQ(bridge.callStaticInt(kHost, "count", "(ZI)I", {true, 21}), 42);
    // 0.25 has an exact binary form, so a plain equality check on floats is enough.
    EXPECT_EQ(bridge.callStaticFloat(kHost, "rate", "()F"), 0.25f);
    EXPECT_EQ(bridge.callStaticString(kHost, "getAppVersion", "()Ljava/lang/String;"),
              "2.1\xF0\x9F\x98\x80");
}

TEST(DesktopJavaBridge, KeysHandlersByClassMethodAndSignature) {
    DesktopJavaBridge bridge;
    bridge.registerMethod(kHost, "f", "()I", [](const JavaArgs&) { return JavaResult{1}; });
    bridge.registerMethod(kHost, "f", "(I)I", [](const JavaArgs&) { return JavaResult{2}; });
    // Same method and signature as the first entry under another class. With the overload above,
    // this makes three separate entries that answer 1, 3 and 2.
    bridge.registerMethod("other/Cls", "f", "()I", [](const JavaArgs&) { return JavaResult{3}; });
    EXPECT_EQ(bridge.callStaticInt(kHost, "f", "()I"), 1);
    EXPECT_EQ(bridge.callStaticInt(kHost, "f", "(I)I", {0}), 2);
    EXPECT_EQ(bridge.callStaticInt("other/Cls", "f", "()I"), 3);

    // Registering an existing key again replaces its handler; the answer changes from 1 to 4.
    bridge.registerMethod(kHost, "f", "()I", [](const JavaArgs&) { return JavaResult{4}; });
    EXPECT_EQ(bridge.callStaticInt(kHost, "f", "()I"), 4);
    bridge.unregisterMethod(kHost, "f", "()I");
    EXPECT_FALSE(bridge.isMethodRegistered(kHost, "f", "()I"));
    EXPECT_TRUE(bridge.isMethodRegistered(kHost, "f", "(I)I"));
    // With the entry gone the call falls back to 0, although the "(I)I" overload of the same name
    // is still registered.
    EXPECT_EQ(bridge.callStaticInt(kHost, "f", "()I"), 0);
}

TEST(DesktopJavaBridge, UnregisteredMethodAnswersTheFallbackAndLogsOneLine) {
    DesktopJavaBridge bridge;
    LogCapture log;
    bridge.callStaticVoid(kHost, "loadAD", "()V");
    EXPECT_FALSE(bridge.callStaticBool(kHost, "canShare", "()Z"));
    EXPECT_EQ(bridge.callStaticInt(kHost, "n", "()I"), 0);
    EXPECT_EQ(bridge.callStaticFloat(kHost, "r", "()F"), 0.0f);
    EXPECT_EQ(bridge.callStaticString(kHost, "getAlbumPath", "()Ljava/lang/String;"), "");
    // Five calls without a handler, one for each kind of return, leave exactly one line each.
    ASSERT_EQ(log.lines().size(), 5u);
    // The log line spells the target as class, dot, method and signature with nothing between the
    // last two.
    EXPECT_TRUE(log.contains("com/plexa2d/morvane/template/QXJni.loadAD()V"));
    EXPECT_TRUE(log.contains("QXJni.getAlbumPath()Ljava/lang/String;"));
}

TEST(DesktopJavaBridge, RejectsCallsWhoseArgumentsDoNotFitTheSignature) {
    DesktopJavaBridge bridge;
    // Shared by all four registrations below, so a count of 0 at the end shows that none of the
    // rejected calls reached a handler.
    int handlerCalls = 0;
    auto handler = [&](const JavaArgs&) {
        ++handlerCalls;
        return JavaResult{true};
    };
    bridge.registerMethod(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", handler);
    // J is the JNI code for long, which the bridge does not support. Having a handler registered
    // under such a signature does not make it callable.
    bridge.registerMethod(kHost, "bad", "(J)Z", handler);
    bridge.registerMethod(kHost, "", "()Z", handler);
    // The length of 3 keeps the zero byte inside the name. Built from the bare literal, the string
    // would end after "x".
    bridge.registerMethod(kHost, std::string("x\0y", 3), "()Z", handler);
    // Starts after the registrations, so only lines from the calls below are counted.
    LogCapture log;
    EXPECT_FALSE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {7}));
    EXPECT_FALSE(bridge.callStaticBool(kHost, "isAppInstalled", "(Ljava/lang/String;)Z"));
    // The right signature text but called as the wrong kind.
    EXPECT_EQ(bridge.callStaticString(kHost, "isAppInstalled", "(Ljava/lang/String;)Z", {"a"}), "");
    EXPECT_FALSE(bridge.callStaticBool(kHost, "bad", "(J)Z", {1}));
    EXPECT_FALSE(bridge.callStaticBool(kHost, "", "()Z"));
    EXPECT_FALSE(bridge.callStaticBool(kHost, std::string("x\0y", 3), "()Z"));
    EXPECT_EQ(handlerCalls, 0);
    // One line for each of the six calls: wrong type, missing argument, wrong kind of result,
    // unsupported signature, empty name and a name with a zero byte.
    EXPECT_EQ(log.lines().size(), 6u);
    // Comes from the call that passed 7 for a string. Argument positions are counted from 1.
    EXPECT_TRUE(log.contains("argument 1 is int"));
}

TEST(DesktopJavaBridge, HandlerResultOfTheWrongTypeAnswersTheFallback) {
    DesktopJavaBridge bridge;
    // An int of 1 is not taken as true; the result must hold a bool.
    bridge.registerMethod(kHost, "canShare", "()Z", [](const JavaArgs&) { return JavaResult{1}; });
    bridge.registerMethod(kHost, "name", "()Ljava/lang/String;",
                          [](const JavaArgs&) { return JavaResult{}; });
    bridge.registerMethod(kHost, "showAD", "(Z)V",
                          [](const JavaArgs&) { return JavaResult{std::string("ignored")}; });
    LogCapture log;
    EXPECT_FALSE(bridge.callStaticBool(kHost, "canShare", "()Z"));
    EXPECT_TRUE(log.contains("is not a boolean"));
    // A handler may answer nothing for the fallback; a void method's result is ignored.
    EXPECT_EQ(bridge.callStaticString(kHost, "name", "()Ljava/lang/String;"), "");
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {true});
    // The single line is the one about canShare. Neither the empty result nor the string from a
    // void method adds another.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(DesktopJavaBridge, RecordsCallsInOrderWhenAsked) {
    DesktopJavaBridge bridge;
    bridge.registerMethod(kHost, "showAD", "(Z)V", [](const JavaArgs&) { return JavaResult{}; });
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {true});  // not recording yet
    bridge.setRecording(true);
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {false});
    // No handler is registered for this one, and it is recorded all the same: a record needs a
    // well-formed call, not a handler.
    bridge.callStaticVoid(kHost, "logFlurryEvent", "(Ljava/lang/String;)V", {"KM_HallScene"});
    bridge.callStaticVoid(kHost, "showAD", "(Z)V", {1});  // malformed: not a call the host sees
    EXPECT_EQ(bridge.recordedCalls(),
              (std::vector<JavaCall>{
                  {kHost, "showAD", "(Z)V", {false}},
                  {kHost, "logFlurryEvent", "(Ljava/lang/String;)V", {std::string("KM_HallScene")}},
              }));
    bridge.clearRecordedCalls();
    EXPECT_TRUE(bridge.recordedCalls().empty());
}

TEST(DesktopJavaBridge, HandlerMayCallTheBridgeAndEditTheTable) {
    DesktopJavaBridge bridge;
    bridge.registerMethod(kHost, "inner", "(I)I",
                          [](const JavaArgs& a) { return JavaResult{std::get<int>(a[0]) + 1}; });
    bridge.registerMethod(kHost, "outer", "()I", [&](const JavaArgs&) {
        // Calls the bridge again from inside a handler. This works only if the bridge holds no
        // plain lock on its table while a handler runs, as a second lock on the same thread would
        // hang.
        int v = bridge.callStaticInt(kHost, "inner", "(I)I", {1});
        bridge.unregisterMethod(kHost, "outer", "()I");  // the running handler stays valid
        return JavaResult{v * 10};
    });
    // inner turns 1 into 2 and outer multiplies that by 10.
    EXPECT_EQ(bridge.callStaticInt(kHost, "outer", "()I"), 20);
    EXPECT_FALSE(bridge.isMethodRegistered(kHost, "outer", "()I"));
}

TEST(JavaBridgeAccessor, DefaultsToADesktopTableAndHandsBackTheReplacedBridge) {
    // The cast gives null if the default bridge is of another kind. The address is kept to
    // recognise the same object below.
    auto* table = dynamic_cast<DesktopJavaBridge*>(&engine::javaBridge());
    ASSERT_NE(table, nullptr);

    auto mine = std::make_unique<DesktopJavaBridge>();
    // Taken before the pointer is moved away, to compare identities and register the handler. It
    // does not own the bridge.
    DesktopJavaBridge* raw = mine.get();
    raw->registerMethod(kHost, "getAppVersion", "()Ljava/lang/String;",
                        [](const JavaArgs&) { return JavaResult{std::string("1.0.0")}; });
    // The global accessor takes ownership of the new bridge and hands the old one to the caller,
    // so the default table lives on here until the test ends.
    std::unique_ptr<engine::JavaBridge> previous = engine::setJavaBridge(std::move(mine));
    EXPECT_EQ(previous.get(), table);
    EXPECT_EQ(&engine::javaBridge(), raw);
    EXPECT_EQ(engine::javaBridge().callStaticString(kHost, "getAppVersion", "()Ljava/lang/String;"),
              "1.0.0");

    // Passing null does not leave the accessor empty: a new desktop table takes over, without the
    // handlers of the removed one. It also leaves a usable default for later tests.
    std::unique_ptr<engine::JavaBridge> mineBack = engine::setJavaBridge(nullptr);
    EXPECT_EQ(mineBack.get(), raw);
    auto* fresh = dynamic_cast<DesktopJavaBridge*>(&engine::javaBridge());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isMethodRegistered(kHost, "getAppVersion", "()Ljava/lang/String;"));
}

TEST(DesktopJavaBridge, CallsFromSeveralThreadsWhileTheTableChanges) {
    DesktopJavaBridge bridge;
    bridge.setRecording(true);
    // The handler runs on four threads at once, so its counter has to be atomic.
    std::atomic<int> handled{0};
    bridge.registerMethod(kHost, "ping", "(I)I", [&](const JavaArgs& a) {
        handled.fetch_add(1);
        return JavaResult{std::get<int>(a[0])};
    });
    constexpr int kThreads = 4, kCalls = 500;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and must outlive them, which the join below ensures.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                // Every call sends its own number, from 0 up to 3 * 500 + 499 = 1999, so an answer
                // that got mixed up between threads would not match.
                if (bridge.callStaticInt(kHost, "ping", "(I)I", {t * kCalls + i}) != t * kCalls + i) {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    // Churn another key meanwhile; the pinged handler must stay reachable throughout.
    for (int i = 0; i < 200; ++i) {
        bridge.registerMethod(kHost, "other", "()V", [](const JavaArgs&) { return JavaResult{}; });
        bridge.unregisterMethod(kHost, "other", "()V");
    }
    // The totals are final only once all threads have finished.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(handled.load(), kThreads * kCalls);
    // 4 * 500 = 2000 records. The churned method is registered but never called, so it adds none,
    // and a lost record would show as a smaller size.
    EXPECT_EQ(bridge.recordedCalls().size(), static_cast<size_t>(kThreads * kCalls));
}

}  // namespace
