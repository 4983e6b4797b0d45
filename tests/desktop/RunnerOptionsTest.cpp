// The runner's flags: values, defaults and refusals.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/RunnerOptions.h"

namespace {

// Feeds argument lists to the option parser and checks the filled structure, or the refusal with
// its error text. The helper puts a program name in front, because the parser takes its input in
// the form of main's argc and argv. The tests cover a line with all the flags they know, an empty
// line for the defaults, and a table of refusals.
bool parse(std::vector<const char*> args, desktop::RunnerOptions* options, std::string* error) {
    args.insert(args.begin(), "morvane_runner");
    return desktop::parseRunnerOptions(int(args.size()), args.data(), options, error);
}

TEST(RunnerOptions, ReadsEveryFlag) {
    desktop::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frame", "360x640", "--assets", "/a", "--data", "/d", "--seed", "42",
                       "--script", "s.script", "--entry", "demo", "--app-version", "9.9", "--installed-app", "x.y",
                       "--installed-app", "z", "--quit-after-frames", "3", "--report-first-frame", "--clock", "1700000000",
                       "--config-server", "https://127.0.0.1:8443/morvane", "--ca-file", "/t/ca.crt"},
                      &options, &error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frameWidth, 360);
    EXPECT_EQ(options.frameHeight, 640);
    EXPECT_EQ(options.assetsDir, "/a");
    EXPECT_EQ(options.dataDir, "/d");
    // Asserted rather than expected, because the next line reads the optional and must not do so
    // when it is empty.
    ASSERT_TRUE(options.seed.has_value());
    EXPECT_EQ(*options.seed, 42u);
    EXPECT_EQ(options.scriptFile, "s.script");
    EXPECT_EQ(options.entry, "demo");
    EXPECT_EQ(options.host.appVersion, "9.9");
    // The flag was given twice: repeats add to the set instead of replacing the earlier value.
    EXPECT_EQ(options.host.installedApps, (std::set<std::string>{"x.y", "z"}));
    EXPECT_EQ(options.quitAfterFrames, 3);
    EXPECT_TRUE(options.reportFirstFrame);
    ASSERT_TRUE(options.clockStart.has_value());
    EXPECT_EQ(*options.clockStart, 1700000000u);
    EXPECT_EQ(options.host.configServer, "https://127.0.0.1:8443/morvane");
    EXPECT_EQ(options.caFile, "/t/ca.crt");
}

TEST(RunnerOptions, DefaultsToAPortraitFrameAndTheUsersDataFolder) {
    // Fixes the base folder, so the expected data path does not depend on the machine's own
    // environment.
    setenv("XDG_DATA_HOME", "/xdg", 1);
    desktop::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, &options, &error));
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frameWidth, 720);
    EXPECT_EQ(options.frameHeight, 1280);
    EXPECT_EQ(options.dataDir, "/xdg/morvane");
    EXPECT_EQ(options.host.appVersion, "1.0.0");
    // An unset seed or clock stays distinguishable from one given as 0.
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_FALSE(options.clockStart.has_value());
    EXPECT_FALSE(options.assetsDir.empty());
    unsetenv("XDG_DATA_HOME");
}

// The table mixes missing values, wrong forms and values that are well formed but not accepted,
// such as a zero-width frame, a clock start with too many digits and a server address that is not
// https.
TEST(RunnerOptions, RefusesBadValues) {
    const std::vector<std::vector<const char*>> cases = {
        {"--frame", "720"}, {"--frame", "0x10"}, {"--frame", "10x10x"}, {"--frame", "axb"},
        {"--seed", "-1"},   {"--seed", "ten"},   {"--script"},          {"--bogus"},
        {"--data", ""},     {"--quit-after-frames", "x"}, {"--clock", "-5"}, {"--clock", "1.5"},
        {"--clock", "99999999999999"}, {"--clock"},
        {"--config-server", "http://127.0.0.1/morvane"}, {"--config-server", "file:///etc"}, {"--config-server"},
        {"--ca-file"},
    };
    for (const auto& args : cases) {
        // Fresh for each case, so an error text left by an earlier refusal cannot satisfy the
        // check below.
        desktop::RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, &options, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
