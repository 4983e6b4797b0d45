// The configuration documents: addresses, what a text gives as a record or list, the loaders
// of the configuration in force (cache, package, defaults) and the random ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/app/AppConfig.h"
#include "game/app/AppConfigAux.h"
#include "game/app/GameSettingsKeys.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

// These tests hand texts and stored settings to the one shared AppConfigAux and check what it
// makes of them: web addresses first, then the two parsers on their own, then the loaders that
// choose between cache, package and defaults. The parsers write into a record or list the caller
// passes in and leave it alone when nothing usable was found, and the loaders build on that to
// fall back to the next source. Because the object outlives each test, its state has to be reset
// before a test relies on it. Refusals are counted through captured log lines.
AppConfigAux& aux() { return *AppConfigAux::getInstance(); }

// Counts lines, not occurrences: a line that holds the fragment twice adds one. The refusal counts
// below rely on one log line for each refused value or entry.
int linesWith(const engine::LogCapture& log, const std::string& fragment) {
    const std::vector<std::string> lines = log.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

// Joined only for the failure message, so a wrong count shows which refusals were logged.
std::string allLines(const engine::LogCapture& log) {
    std::string text;
    for (const std::string& line : log.lines()) text += line + "\n";
    return text;
}

TEST(ConfigAddresses, FollowTheAppVersionAndTheListVersion) {
    // Clears bases and version that an earlier test may have left in the shared object.
    aux().resetForTesting();
    aux().setBaseURLs("https://cfg.test/c", "https://cfg.test/p");
    aux().setAppVersion("3.1");
    EXPECT_EQ(aux().getAppConfigVersionURL(), "https://cfg.test/c/android/config/3.1.ver.json");
    EXPECT_EQ(aux().getAppConfigURL(), "https://cfg.test/c/android/config/3.1.json");
    // The promotion address uses the second base and the list version given by the caller; the app
    // version has no part in it.
    EXPECT_EQ(aux().getCustomCBConfigURL("2.0"), "https://cfg.test/p/android/2.0.json");
    // An empty version is not an error: the file name simply begins with the dot.
    aux().setAppVersion("");
    EXPECT_EQ(aux().getAppConfigVersionURL(), "https://cfg.test/c/android/config/.ver.json");
    EXPECT_EQ(aux().getAppConfigURL(), "https://cfg.test/c/android/config/.json");

    // Plain HTTP bases are refused whole: neither changes.
    for (const auto& [config, promotion] : {std::pair{"http://cfg.test/x", "https://cfg.test/y"},
                                            std::pair{"https://cfg.test/x", "http://cfg.test/y"},
                                            std::pair{"https://", "https://cfg.test/y"}}) {
        // A new capture for each pair, so a message from the pair before can't satisfy the check.
        engine::LogCapture log;
        // Both bases are checked before either is stored. In the second pair the configuration
        // base is fine, yet it must not be taken, because the promotion base is refused. The third
        // pair has the right scheme but no host, so the prefix alone is not enough.
        EXPECT_FALSE(aux().setBaseURLs(config, promotion));
        EXPECT_TRUE(log.contains("not https://"));
        EXPECT_EQ(aux().getAppConfigURL(), "https://cfg.test/c/android/config/.json");
        EXPECT_EQ(aux().getCustomCBConfigURL("2.0"), "https://cfg.test/p/android/2.0.json");
    }
    aux().resetForTesting();
    // A reverse search from position 0 can match only at the very start, so 0 means the address
    // begins with the prefix.
    EXPECT_EQ(aux().getAppConfigURL().rfind("https://", 0), 0u) << "the build's own base is secure";
}

TEST(ConfigDocuments, AppConfigurationTextsGiveTheirRecord) {
    // Fields are judged one by one. A bad value is refused and its field keeps the default, while
    // good ones are taken, and the text is valid if at least one was taken. For HBannerShowTime
    // 2.5 with stickee true, 2.5 is not a whole number, so the banner stays 2, stickee becomes
    // true and one refusal is logged. Rates count from 0 to 1 with both ends allowed.
    struct Case {
        const char* text;
        bool valid;
        float banner;
        float friendRate;
        bool stickee;
        const char* ccbVersion;
        int refusals;  // log lines naming a refused value
    };
    // A record that is refused keeps what was in it: the in-force values below.
    const Case cases[] = {
        {R"({"ads":{"HBannerShowTime":3,"friendGameRate":1,"stickee":true,"ccbVersion":"2.0"}})", true, 3.0f,
         1.0f, true, "2.0", 0},
        {R"({"ads":{"HBannerShowTime":2.5,"stickee":true}})", true, 2.0f, 0.7f, true, "1.0.0", 1},
        {R"({"ads":{"HBannerShowTime":3000000000,"stickee":true}})", true, 2.0f, 0.7f, true, "1.0.0", 1},
        {R"({"ads":{"HBannerShowTime":-4,"friendGameRate":0}})", true, 2.0f, 0.0f, false, "1.0.0", 1},
        {R"({"ads":{"friendGameRate":1e309,"stickee":true}})", true, 2.0f, 0.7f, true, "1.0.0", 1},
        {R"({"ads":{"friendGameRate":-0.5,"showCBRateGame":1.5,"showCBRateMiniGame":2,"stickee":true}})", true,
         2.0f, 0.7f, true, "1.0.0", 3},
        {R"({"ads":{"ccbVersion":"../../secret","stickee":true}})", true, 2.0f, 0.7f, true, "1.0.0", 1},
        // Nothing usable: the configuration in force stays, as for a broken document.
        {R"({"ads":{"stickee":1,"ccbVersion":2,"friendGameRate":"0.5","HBannerShowTime":true}})", false, 2.0f,
         0.7f, false, "1.0.0", 4},
        {R"({"ads":{"friendGameRate":1e309}})", false, 2.0f, 0.7f, false, "1.0.0", 1},
        {R"({"ads":{}})", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {R"({"ads":null})", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {R"({"ads":[1]})", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {R"({"other":{}})", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {"null", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {"<html>404</html>", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {R"({"ads":{}} trailing)", false, 2.0f, 0.7f, false, "1.0.0", 0},
        {"", false, 2.0f, 0.7f, false, "1.0.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        // A fresh record for each row, so the expected 2, 0.7, false and "1.0.0" are its starting
        // values wherever a field was not taken.
        AppConfigData data;
        EXPECT_EQ(aux().parseAppConfig(c.text, data), c.valid);
        // The record's own truth value has to agree with the return value, so a caller may test
        // either.
        EXPECT_EQ(static_cast<bool>(data), c.valid);
        EXPECT_FLOAT_EQ(data.HBannerShowTime, c.banner);
        EXPECT_FLOAT_EQ(data.friendGameRate, c.friendRate);
        EXPECT_EQ(data.stickee, c.stickee);
        EXPECT_EQ(data.ccbVersion, c.ccbVersion);
        // The exact count matters: a broken document or one without usable members logs no refused
        // value, while one with four wrong types logs four.
        EXPECT_EQ(linesWith(log, "refused"), c.refusals) << allLines(log);
    }
}

TEST(ConfigDocuments, PromotionListsKeepOnlyWholeEntriesAndRefuseEmptyOnes) {
    // The one entry put in beforehand is a marker: a refused text must neither clear the list nor
    // add to it.
    std::vector<CustomCBData> list(1);
    list[0].name = "in force";
    // The last text is a proper array, but its first entry lacks the image address and its second
    // the id. With no entry left, the whole list is refused, just like "[]".
    for (const char* refused : {"[]", R"({"id":1})", "null", "[", "", "[1,2,3]",
                                R"([{"id":1,"bundleId":"com.a"},{"bundleId":"com.b","imageURL":"https://h/b.png"}])"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(aux().parseCustomCBConfig(refused, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name, "in force");
    }

    // Starts after the refused texts, so the count at the end covers this one list.
    engine::LogCapture log;
    ASSERT_TRUE(aux().parseCustomCBConfig(
        R"([{"id":4,"name":"Zoo","bundleId":"com.zoo","imageURL":"https://h/zoo.png","storeURL":"market://zoo",
             "weight":9,"description":"d"},
            {"name":"no id","bundleId":"com.x","imageURL":"https://h/x.png"},
            {"id":3.5,"bundleId":"com.x","imageURL":"https://h/x.png"},
            {"id":5,"imageURL":"https://h/x.png"}, {"id":6,"bundleId":"com.x","imageURL":7},
            {"id":4,"name":"Twin","bundleId":"com.twin","imageURL":"https://h/t.png","storeURL":3}, 7, "x", null])",
        list));
    // An accepted list replaces the old content, so the marker entry is gone. Of the nine
    // elements, only Zoo and Twin have a whole-number id, a bundle id and an image address of the
    // right type.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 4);
    EXPECT_EQ(list[0].name, "Zoo");
    EXPECT_EQ(list[0].bundleId, "com.zoo");
    EXPECT_EQ(list[0].imageURL, "https://h/zoo.png");
    EXPECT_EQ(list[0].storeURL, "market://zoo");
    EXPECT_EQ(list[0].weight, 9);
    EXPECT_EQ(list[1].name, "Twin") << "duplicate ids are both kept";
    // A wrong type in an optional field costs that field and not the entry.
    EXPECT_EQ(list[1].storeURL, "");
    // Seven elements are dropped, and Twin's numeric storeURL adds one more line: 7 + 1 = 8.
    EXPECT_EQ(linesWith(log, "refused"), 8) << allLines(log);
}

TEST(ConfigDocuments, APromotionListIsCutAtItsEntryCap) {
    std::string text = "[";
    // Ten entries more than the cap, each whole, so the cap is the only reason to drop one. The
    // comma goes before every entry but the first.
    for (size_t i = 0; i < AppConfigAux::kMaxListEntries + 10; ++i)
        text += engine::format(R"(%s{"id":%zu,"bundleId":"com.e%zu","imageURL":"https://h/e%zu.png"})",
                               i ? "," : "", i, i, i);
    text += "]";
    engine::LogCapture log;
    std::vector<CustomCBData> list;
    ASSERT_TRUE(aux().parseCustomCBConfig(text, list));
    EXPECT_EQ(list.size(), AppConfigAux::kMaxListEntries);
    // The cut keeps the front of the list: ids count from 0, so the last one kept is the cap minus
    // one. A list that is too long is shortened and logged, not refused.
    EXPECT_EQ(list.back().id, static_cast<int>(AppConfigAux::kMaxListEntries) - 1);
    EXPECT_TRUE(log.contains("more than"));
}

// --- the configuration in force ---------------------------------------------------------------

using ConfigInForceTest = configtest::ConfigTest;

// These values differ from the defaults false, 2 and "1.0.0", so a result shows which source it
// came from.
constexpr const char* kPackagedConfig = R"({"ads":{"stickee":true,"HBannerShowTime":5,"ccbVersion":"pkg"}})";

TEST_F(ConfigInForceTest, WithoutCacheOrPackageTheDefaultsHold) {
    aux().setAppVersion("1");
    AppConfig* config = AppConfig::getInstance();
    EXPECT_FALSE(config->getIsStickee());
    EXPECT_FALSE(config->getIsFriendGame());
    EXPECT_FLOAT_EQ(config->getFriendGameRate(), 0.7f);
    EXPECT_FALSE(config->getIsMoreGame());
    EXPECT_FALSE(config->getIsRatingPage());
    EXPECT_FLOAT_EQ(config->getShowCBRateMiniGame(), 0.5f);
    EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 1.0f);
    EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 2.0f);
    EXPECT_TRUE(aux().getLocalCustomCBDatas().empty());

    // Files that appear later are picked up, because nothing valid was loaded.
    package(AppConfigAux::kAppConfigPackageFile, kPackagedConfig);
    // The same object now answers true without a reset, although it answered false above.
    EXPECT_TRUE(config->getIsStickee());
}

TEST_F(ConfigInForceTest, TheCacheWinsOverThePackageAndAnUnreadableCacheFallsBackToIt) {
    package(AppConfigAux::kAppConfigPackageFile, kPackagedConfig);
    package(AppConfigAux::kCustomCBPackageFile, R"([{"id":1,"name":"packaged","bundleId":"com.p","imageURL":"p.png"}])");
    // The cached text has only the banner time and leaves out stickee, which the package sets to
    // true, so a merge of the two sources would show.
    writeSetting(GameKeys::kAppConfigCache, R"({"ads":{"HBannerShowTime":9}})");
    writeSetting(GameKeys::kCustomCBCache, R"([{"id":2,"name":"cached","bundleId":"com.c","imageURL":"c.png"}])");
    writeSetting(GameKeys::kAppConfigVersionCache, "v7");
    aux().setAppVersion("1");
    EXPECT_FLOAT_EQ(aux().getLocalAppConfigData().HBannerShowTime, 9.0f);
    EXPECT_FALSE(aux().getLocalAppConfigData().stickee) << "the package is not mixed in";
    ASSERT_EQ(aux().getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux().getLocalCustomCBDatas()[0].name, "cached");
    EXPECT_EQ(aux().getLocalAppConfigVersion(), "v7");

    // Forgets the documents already loaded, so the next reads go back to the stored cache. Without
    // it the values 9 and "cached" would still be in force.
    aux().resetForTesting();
    writeSetting(GameKeys::kAppConfigCache, "{\"ads\":{\"HBanner");  // cut short on disk
    // This is well-formed, but the parser refuses an empty list, so it counts as unreadable and
    // the packaged list is used.
    writeSetting(GameKeys::kCustomCBCache, "[]");
    aux().setAppVersion("1");
    // Placed before the first read, because the caches are parsed when the getters are called and
    // the messages appear only then.
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(aux().getLocalAppConfigData().HBannerShowTime, 5.0f);
    EXPECT_EQ(aux().getLocalAppConfigData().ccbVersion, "pkg");
    ASSERT_EQ(aux().getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux().getLocalCustomCBDatas()[0].name, "packaged");
    EXPECT_TRUE(log.contains("cached app configuration is unreadable"));
    EXPECT_TRUE(log.contains("cached promotion list is unreadable"));
}

TEST_F(ConfigInForceTest, RanksAreAPermutationDrawnFromTheSecondsClock) {
    std::vector<CustomCBData> list(5);
    for (int i = 0; i < 5; ++i) list[static_cast<size_t>(i)].id = i;
    CustomCBData::markShown("com.seen");
    // The list and its raw text are passed separately and not compared: "[raw]" doesn't describe
    // these five entries, yet it is stored unchanged as the cache.
    aux().setLocalCustomCBDatas(list, "[raw]");
    EXPECT_FALSE(CustomCBData::isShown("com.seen")) << "a delivered list starts a new cycle";
    EXPECT_EQ(storedText("kCustomCBCache"), "[raw]");

    // Every draw of one second is the first draw after seeding with that second.
    srand48(static_cast<long>(kStartTime));
    // One number serves all five draws, since seeding again within the same second gives the same
    // first value each time.
    const long r = lrand48();
    std::vector<int> pool = {0, 1, 2, 3, 4};
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        // For r = 7 the pool of five gives 7 % 5 = 2, so rank 2. From {0, 1, 3, 4} index 3 gives
        // 4, from {0, 1, 3} index 1 gives 1, from {0, 3} index 1 gives 3, and 0 is left: 2, 4, 1,
        // 3, 0.
        const size_t index = static_cast<size_t>(r) % pool.size();
        expected.push_back(pool[index]);
        // Taking the drawn rank out keeps the ranks distinct. The pool shrinks from five to one,
        // so the remainder is never taken by zero.
        pool.erase(pool.begin() + static_cast<long>(index));
    }
    std::vector<int> weights;
    for (const CustomCBData& entry : aux().getLocalCustomCBDatas()) weights.push_back(entry.weight);
    // Compared in list order: the entries stay where they were and only their weights change.
    EXPECT_EQ(weights, expected);
    // Sorted, the weights must be 0 to 4 once each, which holds whatever number the clock gave.
    std::sort(weights.begin(), weights.end());
    EXPECT_EQ(weights, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
