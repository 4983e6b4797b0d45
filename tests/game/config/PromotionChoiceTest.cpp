// The entry to promote: choice by rank through a cycle, the entries never offered, the natives'
// answers, icon downloads from a real server (once each, hostile names kept in their folder)
// and the natives called from a host thread while the main thread delivers lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "game/app/AppConfigAux.h"
#include "game/app/AppConfigNatives.h"
#include "game/app/CustomCBData.h"
#include "game/app/CustomCBImageDownload.h"
#include "tests/game/config/ConfigTestSupport.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace {

namespace natives = AppConfigNatives;

// Starts with the eight bytes of the PNG signature, because a downloaded body that is no picture
// is not stored.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

// The weight is left alone here: entries get their rank when the list is installed, so tests read
// it from what install() returns.
CustomCBData entry(int id, const std::string& bundleId, const std::string& imageURL) {
    CustomCBData e;
    e.id = id;
    e.name = "App " + std::to_string(id);
    e.bundleId = bundleId;
    e.imageURL = imageURL;
    e.storeURL = "market://details?id=" + bundleId;
    return e;
}

class PromotionChoiceTest : public configtest::ConfigTest {
protected:
    AppConfigAux& aux() { return *AppConfigAux::getInstance(); }

    // The base class has to run first, since it creates the package folder these icons go into.
    // With a.png, b.png and c.png packaged, entries naming them can be offered at once without a
    // download.
    void SetUp() override {
        configtest::ConfigTest::SetUp();
        for (const char* icon : {"a.png", "b.png", "c.png"}) package(std::string("Configs/Images/") + icon, kPicture);
    }

    // The list in force, in list order, with the ranks it was given.
    std::vector<CustomCBData> install(const std::vector<CustomCBData>& list) {
        // The second argument is the text stored as the cached list, so kCustomCBCache reads "[]"
        // after an install whatever the entries are.
        aux().setLocalCustomCBDatas(list, "[]");
        return aux().getLocalCustomCBDatas();
    }
};

TEST_F(PromotionChoiceTest, OffersTheAvailableEntriesByRankThenStartsANewCycle) {
    std::vector<CustomCBData> ranked = install(
        {entry(1, "com.a", "http://h/a.png"), entry(2, "com.b", "http://h/b.png"), entry(3, "com.c", "http://h/c.png")});
    // The expected order is derived from the assigned weights, highest first, instead of being
    // fixed in the test. The second round then shows that marking the third entry starts a new
    // cycle in the same order.
    std::sort(ranked.begin(), ranked.end(), [](const CustomCBData& x, const CustomCBData& y) { return x.weight > y.weight; });

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const CustomCBData& expected : ranked) {
            EXPECT_EQ(aux().getShowingCustomCBData().id, expected.id);
            EXPECT_EQ(aux().getShowingCustomCBData().id, expected.id) << "stable until marked";
            aux().setCurrentCustomCBShowed();
        }
    }
}

// An id of -1 stands for nothing to offer. Marking is also done in that state and must leave it
// unchanged, as the two rounds of the "no id" case show.
TEST_F(PromotionChoiceTest, SomeEntriesAreNeverOffered) {
    CustomCBData::setInstalledChecker([](const CustomCBData& e) { return e.bundleId == "com.installed"; });
    struct Case {
        const char* name;
        std::vector<CustomCBData> list;
        std::vector<int> offers;  // ids offered by successive query-and-mark rounds
    };
    // With one available entry each mark completes the cycle, so the same id returns: 1, 1, 1 for
    // the single entry, and 2, 2 when the other app is installed. An address ending in a slash
    // gives an empty icon name, so its entry has no icon to show.
    const Case cases[] = {
        {"a single entry comes back after its mark", {entry(1, "com.a", "http://h/a.png")}, {1, 1, 1}},
        {"installed app", {entry(1, "com.installed", "http://h/a.png"), entry(2, "com.b", "http://h/b.png")}, {2, 2}},
        {"no id", {entry(-1, "com.a", "http://h/a.png")}, {-1, -1}},
        {"icon address ends with a slash", {entry(1, "com.a", "http://h/a/")}, {-1}},
        {"nothing at all", {}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(c.list);
        for (int id : c.offers) {
            EXPECT_EQ(aux().getShowingCustomCBData().id, id);
            aux().setCurrentCustomCBShowed();
        }
    }
    // Without a file name there is nothing to store, so no request may have been started for that
    // address.
    EXPECT_FALSE(CustomCBImageDownload::getInstance()->isDownloading("http://h/a/"));

    // Two entries of one bundle id: marking the one offered hides the other for the cycle.
    install({entry(1, "com.twin", "http://h/a.png"), entry(2, "com.twin", "http://h/b.png"),
             entry(3, "com.c", "http://h/c.png")});
    // The ranks decide whether a twin or entry 3 comes first, so both orders are covered. If a
    // twin leads, marking it hides both and 3 follows. If 3 leads, a twin comes second, and
    // marking it uses up the cycle, so 3 leads again.
    const int first = aux().getShowingCustomCBData().id;
    aux().setCurrentCustomCBShowed();
    if (first != 3) {
        EXPECT_EQ(aux().getShowingCustomCBData().id, 3);
    } else {
        const int second = aux().getShowingCustomCBData().id;
        aux().setCurrentCustomCBShowed();
        EXPECT_EQ(aux().getShowingCustomCBData().id, 3) << "after " << second << " a new cycle starts";
    }
}

TEST_F(PromotionChoiceTest, NativesAnswerTheEntryToPromoteOrNothing) {
    EXPECT_EQ(natives::getCustomCBDataTheId(), -1);
    EXPECT_EQ(natives::getCustomCBDataName(), "");
    EXPECT_EQ(natives::getCustomCBDataBundleId(), "");
    EXPECT_EQ(natives::getCustomCBDataStoreURL(), "");
    EXPECT_EQ(natives::getCustomCBDataLocalImagePath(), "");
    // Marking with no entry on offer has to be harmless; the app may call it at any time.
    natives::setCurrentCustomCBShowed();
    EXPECT_FALSE(natives::getIsStickee());
    EXPECT_FLOAT_EQ(natives::getHBannerShowTime(), 2.0f);

    install({entry(7, "com.seven", "http://h/a.png")});
    EXPECT_EQ(natives::getCustomCBDataTheId(), 7);
    EXPECT_EQ(natives::getCustomCBDataName(), "App 7");
    EXPECT_EQ(natives::getCustomCBDataBundleId(), "com.seven");
    EXPECT_EQ(natives::getCustomCBDataStoreURL(), "market://details?id=com.seven");
    const std::string path = natives::getCustomCBDataLocalImagePath();
    // Only the end is compared, because the folder in front is a temporary one that differs
    // between runs.
    EXPECT_TRUE(gametest::endsWith(path, "/package/Configs/Images/a.png")) << path;
    natives::setCurrentCustomCBShowed();
    EXPECT_EQ(natives::getCustomCBDataTheId(), 7) << "the only entry starts the next cycle";
}

// Entries 1 and 2 share one address that is not on the device, and entry 3 has a packaged icon.
// Asking for the entry to promote is what starts the download, while only entries whose icon is
// present are offered.
TEST_F(PromotionChoiceTest, AMissingIconIsDownloadedOnceAndThenFoundOnTheDevice) {
    const std::string url = server().url("/icons/remote.png");
    server().serve("/icons/remote.png", kPicture);
    // A packaged icon wins over a downloaded file of the same name, without any request.
    std::filesystem::create_directories(writable("ccbicons"));
    std::ofstream(writable("ccbicons/a.png")) << "stale";
    install({entry(1, "com.remote", url), entry(2, "com.same", url), entry(3, "com.packaged", server().url("/icons/a.png"))});

    EXPECT_EQ(natives::getCustomCBDataTheId(), 3);
    natives::setCurrentCustomCBShowed();
    // Entry 3 was just marked, but it is the only available one, so the cycle restarts with it.
    // The main-thread queue has not been drained since the install, so the download still counts
    // as running.
    EXPECT_EQ(natives::getCustomCBDataTheId(), 3) << "the remote icon has not arrived yet";
    EXPECT_TRUE(CustomCBImageDownload::getInstance()->isDownloading(url));
    ASSERT_TRUE(waitForAnswers());

    std::ifstream stored(writable("ccbicons/remote.png"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), kPicture);
    EXPECT_EQ(aux().getLocalCustomCBDatas().at(0).getLocalImagePath(), writable("ccbicons/remote.png"));
    // The last query above already began a new cycle and nothing has been marked in it, so three
    // rounds must give each entry once. Their order depends on the ranks, hence the sort before
    // comparing.
    std::vector<int> cycle;
    for (int i = 0; i < 3; ++i) {
        cycle.push_back(natives::getCustomCBDataTheId());
        natives::getCustomCBDataLocalImagePath();
        natives::setCurrentCustomCBShowed();
    }
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3})) << "both entries of the downloaded icon are offered now";
    ASSERT_TRUE(waitForAnswers());
    // Both entries wait for the same address, so the download is tracked per address and not per
    // entry.
    EXPECT_EQ(server().hits("/icons/remote.png"), 1) << "two entries, many lookups, one download";
    EXPECT_EQ(server().hits("/icons/a.png"), 0);
}

TEST_F(PromotionChoiceTest, IconNamesFromOutsideStayPlainNamesInTheirFolder) {
    struct Case {
        const char* url;
        const char* plain;  // the name kept as given, or null when a safe name is derived
    };
    // A last path part with an ordinary picture name is kept as it is, and an address ending in a
    // slash gives an empty name. The rest would climb folders, have no base name, lack a picture
    // extension or carry other characters, so they get a derived name.
    const Case cases[] = {
        {"http://h/x/icon_1.png", "icon_1.png"},
        {"icon.JPG", "icon.JPG"},
        {"http://h/x/", ""},
        {"http://h/..", nullptr},
        {"http://h/x/.png", nullptr},
        {"http://h/x/settings.txt", nullptr},
        {"http://h/x/..\\..\\evil.png", nullptr},
        {"http://h/x/icon.png?v=2", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string name = CustomCBImageDownload::getImageNameOfUrl(c.url);
        if (c.plain) {
            EXPECT_EQ(name, c.plain);
        } else {
            // rfind with position 0 can only match at the start, so this is a prefix check.
            EXPECT_EQ(name.rfind("ccbicon_", 0), 0u) << name;
            // The allowed set is the letters of the prefix plus lower-case hex digits. A dot,
            // slash or backslash would be found here, so a derived name cannot leave the folder or
            // bring its own extension.
            EXPECT_EQ(name.find_first_not_of("ccbion_0123456789abcdef"), std::string::npos) << name;
        }
    }

    // A hostile name downloads to a derived name beside the settings, not over them; a body
    // that is no picture is not stored.
    server().serve("/x/settings.txt", kPicture);
    server().serve("/x/page.png", "<html>captive portal</html>");
    install({entry(1, "com.a", server().url("/x/settings.txt")), entry(2, "com.b", server().url("/x/page.png"))});
    // Neither icon is present yet, so nothing is offered; the query itself starts both downloads.
    EXPECT_EQ(natives::getCustomCBDataTheId(), -1);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(storedText("kCustomCBCache"), "[]") << "the settings file is untouched";
    EXPECT_FALSE(std::filesystem::exists(writable("ccbicons/page.png")));
    // The expected file name is computed with the same function the download uses, since the
    // derived part depends on the whole address and the server's port is in it.
    EXPECT_TRUE(std::filesystem::exists(
        writable("ccbicons/" + CustomCBImageDownload::getImageNameOfUrl(server().url("/x/settings.txt")))));
    EXPECT_EQ(natives::getCustomCBDataTheId(), 1);
    EXPECT_EQ(server().hits("/x/page.png"), 1) << "a refused body is not asked for again";
}

// Bytes of the files in a folder, and how many there are.
std::pair<uintmax_t, size_t> folderUse(const std::string& folder) {
    std::pair<uintmax_t, size_t> use{0, 0};
    // With an error code the iterator does not throw for a missing folder; the loop is then
    // skipped and the result is zero bytes and zero files.
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        use.first += file.file_size();
        ++use.second;
    }
    return use;
}

TEST_F(PromotionChoiceTest, IconsStayInTheirFolderWithinTheirCap) {
    // A list naming far more big icons than may be kept: the list's cap, then the folder's.
    const size_t iconBytes = size_t{300} * 1024;
    // The filler makes up the rest, so each body is exactly 307200 bytes: 21 from kPicture and
    // 307179 of filler. The check against the folder's cap relies on this size.
    const std::string big = kPicture + std::string(iconBytes - kPicture.size(), 'x');
    std::string list = "[";
    // Eight more than a list may hold, so the last eight must not be requested.
    const size_t named = AppConfigAux::kMaxListEntries + 8;
    for (size_t i = 0; i < named; ++i) {
        const std::string path = "/big/icon" + std::to_string(i) + ".png";
        server().serve(path, big);
        list += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"bundleId":"com.e)" +
                std::to_string(i) + R"(","imageURL":")" + server().url(path) + "\"}";
    }
    list += "]";
    // An icon called like the result scene's share picture stays out of its way.
    server().serve("/big/screen.png", kPicture);
    std::ofstream(writable("screen.png")) << "the share picture";

    std::vector<CustomCBData> parsed;
    // Parsing succeeds and cuts the list to its cap instead of rejecting it. Entry 99 is added
    // afterwards, so the cut does not remove it.
    ASSERT_TRUE(aux().parseCustomCBConfig(list, parsed));
    parsed.push_back(entry(99, "com.screen", server().url("/big/screen.png")));
    engine::LogCapture log;
    install(parsed);
    // Asking for the path of a missing icon starts its download, so this loop requests the icons
    // all at once.
    for (const CustomCBData& e : aux().getLocalCustomCBDatas()) e.getLocalImagePath();
    ASSERT_TRUE(waitForAnswers());

    int requested = 0;
    for (size_t i = 0; i < named; ++i) requested += server().hits("/big/icon" + std::to_string(i) + ".png");
    const auto [bytes, files] = folderUse(writable("ccbicons"));
    // The folder's cap limits what is stored, not what is requested, so the request count follows
    // the list's cap alone.
    EXPECT_EQ(requested, static_cast<int>(AppConfigAux::kMaxListEntries));
    EXPECT_LE(bytes, CustomCBImageDownload::kMaxTotalIconBytes);
    // A big icon is refused only when it does not fit any more, so the free space left has to be
    // smaller than one such icon.
    EXPECT_GE(bytes, CustomCBImageDownload::kMaxTotalIconBytes - iconBytes) << "the folder is filled up to its cap";
    EXPECT_TRUE(log.contains("not stored"));
    std::ifstream share(writable("screen.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(share), {}), "the share picture");
    // Recorded in GoogleTest's report for information; nothing is checked against these values.
    RecordProperty("iconRequests", requested);
    RecordProperty("iconBytesWritten", static_cast<int>(bytes));
    RecordProperty("iconFiles", static_cast<int>(files));

    // Refused icons are not asked for again while the app runs.
    for (const CustomCBData& e : aux().getLocalCustomCBDatas()) e.getLocalImagePath();
    ASSERT_TRUE(waitForAnswers());
    // hits() counts from the start of the test, so this is a total and not the number of new
    // requests. It equals the earlier total only if the second loop requested nothing.
    int again = 0;
    for (size_t i = 0; i < named; ++i) again += server().hits("/big/icon" + std::to_string(i) + ".png");
    EXPECT_EQ(again, requested);
}

// Removal is part of installing a list: old.png has to be gone right after the call, before the
// new icon is requested. The second list shares one icon with the first to show that only names
// missing from it are deleted.
TEST_F(PromotionChoiceTest, IconsTheListInForceNoLongerNamesAreRemoved) {
    for (const char* icon : {"/i/old.png", "/i/kept.png", "/i/new.png"}) server().serve(icon, kPicture);
    install({entry(1, "com.old", server().url("/i/old.png")), entry(2, "com.kept", server().url("/i/kept.png"))});
    for (const CustomCBData& e : aux().getLocalCustomCBDatas()) e.getLocalImagePath();
    ASSERT_TRUE(waitForAnswers());
    // Without this the later check that old.png is gone would also pass if it had never been
    // stored.
    ASSERT_TRUE(std::filesystem::exists(writable("ccbicons/old.png")));
    std::ofstream(writable("settings-like.txt")) << "not an icon";

    install({entry(2, "com.kept", server().url("/i/kept.png")), entry(3, "com.new", server().url("/i/new.png"))});
    EXPECT_FALSE(std::filesystem::exists(writable("ccbicons/old.png")));
    EXPECT_TRUE(std::filesystem::exists(writable("ccbicons/kept.png")));
    EXPECT_TRUE(std::filesystem::exists(writable("settings-like.txt"))) << "only the icons' folder is cleared";
    for (const CustomCBData& e : aux().getLocalCustomCBDatas()) e.getLocalImagePath();
    ASSERT_TRUE(waitForAnswers());
    EXPECT_TRUE(std::filesystem::exists(writable("ccbicons/new.png")));
    EXPECT_EQ(server().hits("/i/kept.png"), 1) << "a kept icon is not fetched again";
}

TEST_F(PromotionChoiceTest, HostThreadsReadWhileTheMainThreadDeliversLists) {
    // Makes entry 2 unavailable, so the host thread may see only 1, 3 or, before the first list
    // arrives, -1. An id of 2 would mean that it read an entry without the installed check.
    CustomCBData::setInstalledChecker([](const CustomCBData& e) { return e.bundleId == "com.b"; });
    std::atomic<bool> done{false};
    // Wrong ids are counted here and checked after the join, so the loop on the host thread keeps
    // running at full speed.
    std::atomic<int> badIds{0};
    std::thread host([&] {
        while (!done.load()) {
            const int id = natives::getCustomCBDataTheId();
            if (id != -1 && id != 1 && id != 3) ++badIds;
            natives::getCustomCBDataName();
            natives::getCustomCBDataLocalImagePath();
            natives::setCurrentCustomCBShowed();
            natives::getFriendGameRate();
        }
    });
    // Each round replaces the list and the configuration while the host thread queries and marks.
    // The icons are packaged, so no download is involved. Avoid fatal assertions before the join:
    // returning with the thread still joinable would end the process.
    for (int i = 0; i < 200; ++i) {
        install({entry(1, "com.a", "http://h/a.png"), entry(2, "com.b", "http://h/b.png"),
                 entry(3, "com.c", "http://h/c.png")});
        aux().setLocalAppConfigData(AppConfigData{}, "{}");
        engine::MainThreadQueue::instance().drain();
    }
    // The flag has to be set before joining, or the loop would not end. The thread uses done and
    // badIds by reference, so it must be finished before they go out of scope.
    done = true;
    host.join();
    EXPECT_EQ(badIds.load(), 0);
}

}  // namespace
