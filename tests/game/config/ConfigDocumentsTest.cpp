// The configuration documents: addresses, what a text gives as a record or list, the loaders
// of the configuration in force (cache, package, defaults) and the random ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/AppConfig.h"
#include "game/app/AppConfigAux.h"
#include "game/app/GameSettingsKeys.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

AppConfigAux& aux() { return *AppConfigAux::getInstance(); }

TEST(ConfigAddresses, FollowTheAppVersionAndTheListVersion) {
    aux().resetForTesting();
    aux().setBaseURLs("http://cfg.test/c", "https://cfg.test/p");
    aux().setAppVersion("3.1");
    EXPECT_EQ(aux().getAppConfigVersionURL(), "http://cfg.test/c/android/config/3.1.ver.json");
    EXPECT_EQ(aux().getAppConfigURL(), "http://cfg.test/c/android/config/3.1.json");
    EXPECT_EQ(aux().getCustomCBConfigURL("2.0"), "https://cfg.test/p/android/2.0.json");
    aux().setAppVersion("");
    EXPECT_EQ(aux().getAppConfigVersionURL(), "http://cfg.test/c/android/config/.ver.json");
    EXPECT_EQ(aux().getAppConfigURL(), "http://cfg.test/c/android/config/.json");
    aux().resetForTesting();
}

TEST(ConfigDocuments, AppConfigurationTextsGiveTheirRecord) {
    struct Case {
        const char* text;
        bool valid;
        float banner;
        float friendRate;
        bool stickee;
        const char* ccbVersion;
    };
    const Case cases[] = {
        {R"({"ads":{"HBannerShowTime":3,"friendGameRate":1,"stickee":true,"ccbVersion":"2.0"}})", true, 3.0f,
         1.0f, true, "2.0"},
        {R"({"ads":{"HBannerShowTime":2.5}})", true, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":{"HBannerShowTime":3000000000}})", true, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":{"stickee":1,"ccbVersion":2}})", true, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":{"ccbVersion":"../../secret"}})", true, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":{}})", true, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":null})", false, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":[1]})", false, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"other":{}})", false, 2.0f, 0.7f, false, "1.0.0"},
        {"null", false, 2.0f, 0.7f, false, "1.0.0"},
        {"<html>404</html>", false, 2.0f, 0.7f, false, "1.0.0"},
        {R"({"ads":{}} trailing)", false, 2.0f, 0.7f, false, "1.0.0"},
        {"", false, 2.0f, 0.7f, false, "1.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppConfigData data;
        EXPECT_EQ(aux().parseAppConfig(c.text, data), c.valid);
        EXPECT_EQ(static_cast<bool>(data), c.valid);
        EXPECT_FLOAT_EQ(data.HBannerShowTime, c.banner);
        EXPECT_FLOAT_EQ(data.friendGameRate, c.friendRate);
        EXPECT_EQ(data.stickee, c.stickee);
        EXPECT_EQ(data.ccbVersion, c.ccbVersion);
    }
}

TEST(ConfigDocuments, PromotionListsKeepEveryElementAndRefuseEmptyOnes) {
    std::vector<CustomCBData> list(1);
    list[0].name = "in force";
    for (const char* refused : {"[]", R"({"id":1})", "null", "[", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(aux().parseCustomCBConfig(refused, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name, "in force");
    }

    ASSERT_TRUE(aux().parseCustomCBConfig(
        R"([{"id":4,"name":"Zoo","bundleId":"com.zoo","imageURL":"http://h/zoo.png","storeURL":"market://zoo",
             "weight":9,"description":"d"},
            {"name":"no id"}, {"id":3.5}, {"id":4,"name":"Twin"}, 7])",
        list));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].id, 4);
    EXPECT_EQ(list[0].name, "Zoo");
    EXPECT_EQ(list[0].bundleId, "com.zoo");
    EXPECT_EQ(list[0].imageURL, "http://h/zoo.png");
    EXPECT_EQ(list[0].storeURL, "market://zoo");
    EXPECT_EQ(list[0].weight, 9);
    EXPECT_EQ(list[1].id, -1);
    EXPECT_EQ(list[2].id, -1);
    EXPECT_EQ(list[3].id, 4) << "duplicate ids are both kept";
    EXPECT_EQ(list[4].id, -1) << "an element that is not an object is an entry without id";
}

// --- the configuration in force ---------------------------------------------------------------

using ConfigInForceTest = configtest::ConfigTest;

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
    EXPECT_TRUE(config->getIsStickee());
}

TEST_F(ConfigInForceTest, TheCacheWinsOverThePackageAndAnUnreadableCacheFallsBackToIt) {
    package(AppConfigAux::kAppConfigPackageFile, kPackagedConfig);
    package(AppConfigAux::kCustomCBPackageFile, R"([{"id":1,"name":"packaged"}])");
    writeSetting(GameKeys::kAppConfigCache, R"({"ads":{"HBannerShowTime":9}})");
    writeSetting(GameKeys::kCustomCBCache, R"([{"id":2,"name":"cached"}])");
    writeSetting(GameKeys::kAppConfigVersionCache, "v7");
    aux().setAppVersion("1");
    EXPECT_FLOAT_EQ(aux().getLocalAppConfigData().HBannerShowTime, 9.0f);
    EXPECT_FALSE(aux().getLocalAppConfigData().stickee) << "the package is not mixed in";
    ASSERT_EQ(aux().getLocalCustomCBDatas().size(), 1u);
    EXPECT_EQ(aux().getLocalCustomCBDatas()[0].name, "cached");
    EXPECT_EQ(aux().getLocalAppConfigVersion(), "v7");

    aux().resetForTesting();
    writeSetting(GameKeys::kAppConfigCache, "{\"ads\":{\"HBanner");  // cut short on disk
    writeSetting(GameKeys::kCustomCBCache, "[]");
    aux().setAppVersion("1");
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
    aux().setLocalCustomCBDatas(list, "[raw]");
    EXPECT_FALSE(CustomCBData::isShown("com.seen")) << "a delivered list starts a new cycle";
    EXPECT_EQ(storedText("kCustomCBCache"), "[raw]");

    // Every draw of one second is the first draw after seeding with that second.
    srand48(static_cast<long>(kStartTime));
    const long r = lrand48();
    std::vector<int> pool = {0, 1, 2, 3, 4};
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        const size_t index = static_cast<size_t>(r) % pool.size();
        expected.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<long>(index));
    }
    std::vector<int> weights;
    for (const CustomCBData& entry : aux().getLocalCustomCBDatas()) weights.push_back(entry.weight);
    EXPECT_EQ(weights, expected);
    std::sort(weights.begin(), weights.end());
    EXPECT_EQ(weights, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
