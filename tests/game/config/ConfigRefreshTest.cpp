// The configuration refresh against a real static file server: what is fetched, applied and
// cached, what a missing or broken document leaves in force, the retries and the throttle.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scheduler/Scheduler.h"
#include "game/app/AppConfig.h"
#include "game/app/AppConfigAux.h"
#include "game/app/GameSettingsKeys.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

// SetUp sets the server's /cfg and /ccb folders as the two base addresses, and the client appends
// the rest. The 3.1 in these names is the version that start() passes to doGetConfig.
constexpr const char* kVersionPath = "/cfg/android/config/3.1.ver.json";
constexpr const char* kConfigPath = "/cfg/android/config/3.1.json";
// The file name is the ccbVersion of the configuration in force: 1.0.0 by default, 2.0 once
// kFetchedConfig applies.
constexpr const char* kDefaultListPath = "/ccb/android/1.0.0.json";
constexpr const char* kNewListPath = "/ccb/android/2.0.json";

// stickee and HBannerShowTime differ from the defaults (false and 2), so a test can tell from the
// getters whether this document is in force. Its ccbVersion is what leads to kNewListPath.
constexpr const char* kFetchedConfig =
    R"({"ver":"7","ads":{"stickee":true,"friendGameRate":0.25,"HBannerShowTime":4,"ccbVersion":"2.0"}})";
constexpr const char* kNewList = R"([{"id":5,"name":"Fetched","bundleId":"com.fetched","imageURL":"fetched.png"}])";

class ConfigRefreshTest : public configtest::ConfigTest {
protected:
    AppConfigAux& aux() { return *AppConfigAux::getInstance(); }

    // Returns once the requests have been answered, including follow-ups started by an answer. A
    // fatal assertion in a helper leaves only the helper, so the calling test still runs on after
    // a hang.
    void start() {
        AppConfig::getInstance()->doGetConfig("3.1");
        ASSERT_TRUE(waitForAnswers());
    }
    // The 45 s retry timer, if one is pending.
    void runRetry() {
        // This moves the scheduler only. The throttle reads the wall clock, so a test that needs
        // both to agree advances clock_ as well.
        engine::Scheduler::instance().update(AppConfigAux::kVersionRetryDelay);
        ASSERT_TRUE(waitForAnswers());
    }
    bool retryPending() {
        return engine::Scheduler::instance().isScheduled(schedule_selector(AppConfigAux::doRefreshConfig), &aux());
    }
};

// One start asks for two lists: the one of the default 1.0.0 in force at the beginning, which
// answers 404, and the one of 2.0 once the new configuration is applied. Only the second may reach
// the cache.
TEST_F(ConfigRefreshTest, ANewVersionIsFetchedAppliedAndCachedWithItsList) {
    server().serve(kVersionPath, R"({"ver":"7"})");
    server().serve(kConfigPath, kFetchedConfig);
    server().serve(kNewListPath, kNewList);  // the list of the default "1.0.0" is missing
    start();

    AppConfig* config = AppConfig::getInstance();
    EXPECT_TRUE(config->getIsStickee());
    EXPECT_FLOAT_EQ(config->getFriendGameRate(), 0.25f);
    EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 4.0f);
    EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 1.0f) << "a missing member keeps its default";
    ASSERT_EQ(aux().getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux().getLocalCustomCBDatas()[0].name, "Fetched");

    // These values come from the settings file, not from memory, so they also prove that the
    // refresh flushed what it stored.
    EXPECT_EQ(storedText("kAppConfigVersionCache"), "7");
    EXPECT_EQ(storedText("kAppConfigCache"), kFetchedConfig);
    EXPECT_EQ(storedText("kCustomCBCache"), kNewList);
    EXPECT_EQ(server().hits(kDefaultListPath), 1);
    EXPECT_FALSE(retryPending());
}

TEST_F(ConfigRefreshTest, ALateListOfTheVersionNoLongerInForceIsIgnored) {
    server().serve(kVersionPath, R"({"ver":"7"})");
    server().serve(kConfigPath, kFetchedConfig);
    server().serve(kNewListPath, kNewList);
    // The list of the "1.0.0" in force at the start answers after the new one came in.
    server().serve(kDefaultListPath, R"([{"id":1,"name":"Old","bundleId":"com.old","imageURL":"old.png"}])", 1.5);
    // Capturing has to begin before start(), because the late answer is dropped while start() is
    // still waiting. By the time it returns, the 1.5 s list has been answered too, so the checks
    // below see the final state.
    engine::LogCapture log;
    start();
    EXPECT_EQ(server().hits(kDefaultListPath), 1);
    ASSERT_EQ(aux().getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux().getLocalCustomCBDatas()[0].name, "Fetched");
    EXPECT_EQ(storedText("kCustomCBCache"), kNewList);
    EXPECT_TRUE(log.contains("ignored"));
}

TEST_F(ConfigRefreshTest, AnHttpsDocumentRedirectedToPlainHttpIsRefusedAndTheCacheStays) {
    const std::string cachedList = R"([{"id":1,"name":"cached list","bundleId":"com.c","imageURL":"c.png"}])";
    writeSetting(GameKeys::kAppConfigVersionCache, "7");
    writeSetting(GameKeys::kAppConfigCache, kFetchedConfig);
    writeSetting(GameKeys::kCustomCBCache, cachedList);
    // What a downgrading server would hand over: another version, its own list, plain icons.
    const char* downgraded = R"({"ads":{"stickee":false,"ccbVersion":"6.6"}})";
    const char* downgradedList = R"([{"id":9,"name":"Down","bundleId":"com.down","imageURL":"http://127.0.0.1:9/x.png"}])";
    // Both servers offer the same documents, so the two halves of the test differ only in the
    // scheme the redirect leads to.
    for (httptest::LoopbackServer* target : {&plainServer(), &server()}) {
        target->serve(kVersionPath, R"({"ver":"8"})");
        target->serve(kConfigPath, downgraded);
        target->serve("/ccb/android/6.6.json", downgradedList);
        target->serve(kNewListPath, downgradedList);
    }
    // The client appends its path to the base address, so the path lands at the end of the "to"
    // value. A request for /android/config/3.1.ver.json is thus redirected to the target's
    // /cfg/android/config/3.1.ver.json.
    auto via = [this](const httptest::LoopbackServer& target, const char* folder) {
        return server().url("/redirect?to=" + target.url(folder));
    };
    ASSERT_TRUE(aux().setBaseURLs(via(plainServer(), "/cfg"), via(plainServer(), "/ccb")));
    engine::LogCapture log;
    start();
    // Zero hits show that the redirect was not followed at all, which is stronger than an answer
    // fetched and then dropped.
    EXPECT_EQ(plainServer().hits(kVersionPath), 0);
    EXPECT_EQ(plainServer().hits(kNewListPath), 0);
    // Curl's error 1 is "unsupported protocol", its result when a redirect leads to a scheme the
    // transfer may not use.
    EXPECT_TRUE(log.contains("curl 1:"));
    EXPECT_EQ(storedText("kAppConfigVersionCache"), "7");
    EXPECT_EQ(storedText("kAppConfigCache"), kFetchedConfig);
    EXPECT_EQ(storedText("kCustomCBCache"), cachedList);
    // The redirected document says stickee false, so true means the cached configuration is still
    // the one in force.
    EXPECT_TRUE(AppConfig::getInstance()->getIsStickee());

    // The same redirect within HTTPS is followed: the path itself works.
    aux().resetForTesting();
    ASSERT_TRUE(aux().setBaseURLs(via(server(), "/cfg"), via(server(), "/ccb")));
    start();
    EXPECT_EQ(storedText("kAppConfigVersionCache"), "8");
    // The cached configuration names list 2.0 and the new one names 6.6. Both paths serve this
    // same text, so the check does not depend on which of them is stored.
    EXPECT_EQ(storedText("kCustomCBCache"), downgradedList);
}

TEST_F(ConfigRefreshTest, AnUnchangedVersionOnlyRefetchesTheListInForce) {
    writeSetting(GameKeys::kAppConfigVersionCache, "7");
    writeSetting(GameKeys::kAppConfigCache, kFetchedConfig);
    server().serve(kVersionPath, R"({"ver":"7"})");
    // Served with the opposite stickee value, so an unwanted fetch would show in the hit count and
    // in the getter below.
    server().serve(kConfigPath, R"({"ads":{"stickee":false}})");
    server().serve(kNewListPath, kNewList);
    start();
    EXPECT_EQ(server().hits(kConfigPath), 0);
    EXPECT_EQ(server().hits(kNewListPath), 1) << "the cached ccbVersion names the list";
    EXPECT_TRUE(AppConfig::getInstance()->getIsStickee());
    EXPECT_EQ(storedText("kCustomCBCache"), kNewList);
}

TEST_F(ConfigRefreshTest, MissingOrBrokenDocumentsLeaveTheConfigurationInForce) {
    struct Case {
        const char* name;
        const char* cachedConfig;  // empty: the package is in force
        const char* servedConfig;  // null: 404
        const char* servedList;
    };
    // Each case pairs what is in force beforehand with what the server answers. The banner time
    // tells the sources apart: 4 comes from the cached kFetchedConfig, 6 from the packaged file.
    const Case cases[] = {
        {"404, cache in force", kFetchedConfig, nullptr, nullptr},
        {"404, package in force", "", nullptr, nullptr},
        {"not JSON", "", "<html>oops</html>", "not a list"},
        {"no ads", kFetchedConfig, R"({"ver":"8"})", "[]"},
    };
    package(AppConfigAux::kAppConfigPackageFile, R"({"ads":{"HBannerShowTime":6}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The singleton and the server outlive a round, so both start afresh for each case.
        // Otherwise the configuration applied in one case, or its hits, would count in the next.
        aux().resetForTesting();
        aux().setBaseURLs(server().url("/cfg"), server().url("/ccb"));
        server().clear();
        // An empty stored version differs from the served 8, which forces the configuration
        // request that each case is about.
        writeSetting(GameKeys::kAppConfigVersionCache, "");
        writeSetting(GameKeys::kAppConfigCache, c.cachedConfig);
        writeSetting(GameKeys::kCustomCBCache, R"([{"id":1,"name":"cached list","bundleId":"com.c","imageURL":"c.png"}])");
        server().serve(kVersionPath, R"({"ver":"8"})");
        if (c.servedConfig) server().serve(kConfigPath, c.servedConfig);
        if (c.servedList) server().serve(kDefaultListPath, c.servedList);
        start();

        EXPECT_EQ(server().hits(kConfigPath), 1);
        // The first character is the terminator when the cached text is empty, so that case
        // expects the packaged 6.
        const float expectedBanner = *c.cachedConfig ? 4.0f : 6.0f;
        EXPECT_FLOAT_EQ(AppConfig::getInstance()->getHBannerShowTime(), expectedBanner);
        EXPECT_EQ(storedText("kAppConfigVersionCache"), "") << "the version is kept only with its document";
        EXPECT_EQ(storedText("kAppConfigCache"), c.cachedConfig);
        EXPECT_EQ(storedText("kCustomCBCache"), R"([{"id":1,"name":"cached list","bundleId":"com.c","imageURL":"c.png"}])");
        // Read with at(), so an unexpectedly empty list fails the test with an exception instead
        // of reading out of bounds.
        EXPECT_EQ(aux().getLocalCustomCBDatas().at(0).name, "cached list");
        EXPECT_FALSE(retryPending()) << "only the version document is retried";
    }
}

// Attempts fall at 0, 45 and 90 s on the fake clock. The throttle then counts from the third one,
// so a gap of exactly 90 s is still too early and 91 s is due.
TEST_F(ConfigRefreshTest, AFailedVersionCheckIsRetriedTwiceThenTheThrottleDecides) {
    server().serve(kVersionPath, "not json");
    start();
    EXPECT_EQ(server().hits(kVersionPath), 1);
    EXPECT_TRUE(retryPending());

    clock_.advance(45);
    runRetry();
    clock_.advance(45);
    runRetry();
    EXPECT_EQ(server().hits(kVersionPath), 3);
    EXPECT_EQ(aux().getAttemptCount(), 3);
    runRetry();  // a third failure schedules a fourth try, which does nothing
    EXPECT_EQ(server().hits(kVersionPath), 3);

    // Within 90 s of the last attempt a refresh starts nothing; after it, a new sequence.
    clock_.advance(90);
    AppConfig::getInstance()->refreshConfig();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().hits(kVersionPath), 3);
    clock_.advance(1);
    // An empty version is still a valid answer, so this attempt succeeds: the count restarts at 1
    // and no timer is left.
    server().serve(kVersionPath, R"({"ver":""})");
    AppConfig::getInstance()->refreshConfig();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().hits(kVersionPath), 4);
    EXPECT_EQ(aux().getAttemptCount(), 1);
    EXPECT_FALSE(retryPending()) << "an answered version is not retried";
}

// The empty version is answered properly, so no retry interferes and each further hit comes from
// refreshConfig. The hits run 1 at the start, 2 after one second back, 3 after a day back, and
// stay at 3 when only 30 s have passed since.
TEST_F(ConfigRefreshTest, AClockSetBackDoesNotStopTheRefresh) {
    server().serve(kVersionPath, R"({"ver":""})");
    start();
    ASSERT_EQ(server().hits(kVersionPath), 1);
    for (const double back : {-1.0, -86400.0}) {
        SCOPED_TRACE(back);
        clock_.advance(back);
        const int before = server().hits(kVersionPath);
        AppConfig::getInstance()->refreshConfig();
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(server().hits(kVersionPath), before + 1) << "a negative gap counts as due";
    }
    // The throttle then counts from the new time as usual.
    clock_.advance(30);
    AppConfig::getInstance()->refreshConfig();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(server().hits(kVersionPath), 3);
}

TEST_F(ConfigRefreshTest, EachAnswerIsLoggedWithItsStatus) {
    // Only the version document is served. It gives the 200, while the configuration and the list
    // give the 404s.
    server().serve(kVersionPath, R"({"ver":"7"})");
    engine::LogCapture log;
    start();
    EXPECT_TRUE(log.contains("HTTP Status Code: 200"));
    EXPECT_TRUE(log.contains("HTTP Status Code: 404"));
    EXPECT_TRUE(log.contains("network data read fail!"));
    EXPECT_EQ(server().hits(kConfigPath), 1) << "an empty local version differs from any fetched one";
}

}  // namespace
