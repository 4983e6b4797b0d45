// The host's methods called from several threads at once, as Java threads of the host may:
// every call is recorded once and the notification list stays consistent.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "desktop/host/HostStandIn.h"

namespace {

TEST(HostStandInThreads, RecordsEveryConcurrentCall) {
    engine::DesktopJavaBridge bridge;
    desktop::HostStandIn host(bridge, {});
    constexpr int kThreads = 4, kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&bridge, t] {
            for (int i = 0; i < kCalls; ++i) {
                bridge.callStaticVoid(desktop::HostStandIn::kClassPath, "setLocalNotification",
                                      "(ILjava/lang/String;Ljava/lang/String;I)V",
                                      {t, std::string("t"), std::string("m"), i});
                bridge.callStaticString(desktop::HostStandIn::kClassPath, "getAppVersion", "()Ljava/lang/String;");
            }
        });
    }
    std::string seen;
    for (int i = 0; i < 50; ++i) host.consumeCall("getAppVersion", {}, &seen);  // reads race with the writes
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(host.calls().size(), size_t(2 * kThreads * kCalls));
    // One pending notification per id: a later one replaces the earlier.
    std::vector<desktop::LocalNotification> notes = host.localNotifications();
    ASSERT_EQ(notes.size(), size_t(kThreads));
    for (const desktop::LocalNotification& note : notes) EXPECT_EQ(note.delaySeconds, kCalls - 1);
}

}  // namespace
