// Background flushes of the settings store: the writer thread writes the newest values
// while the main thread goes on storing, failures come back as due values, and any store of
// the process reads what was queued.
#include "engine/services/SettingsStore.h"

#include "engine/core/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using engine::SettingsStore;

namespace {

TEST(SettingsBackgroundFlush, TheNewestValuesLandWhileTheMainThreadGoesOn) {
    TempDir dir;
    const std::string path = dir.file("settings.txt");
    SettingsStore store(path);
    for (int i = 1; i <= 500; ++i) {
        store.setIntegerForKey("My_Coins", i);
        store.setStringForKey("note", std::string(size_t(i), 'n'));
        store.flushInBackground();
    }
    // A store opened right away reads the last queued values: reading waits for the writer.
    SettingsStore reader(path);
    EXPECT_EQ(reader.getIntegerForKey("My_Coins"), 500);
    EXPECT_EQ(reader.getStringForKey("note").size(), 500u);
    // Nothing is due any more: the synchronous flush has nothing to write.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.txt"});

    // A background write followed by a synchronous one ends with the synchronous values.
    store.setIntegerForKey("My_Coins", 1000);
    store.flushInBackground();
    store.setIntegerForKey("My_Coins", 1001);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("My_Coins"), 1001);
}

TEST(SettingsBackgroundFlush, AFailedWriteKeepsTheValuesDue) {
    TempDir dir;
    { std::ofstream(dir.file("plainfile")) << "x"; }
    SettingsStore store(dir.file("plainfile/settings.txt"));
    store.setIntegerForKey("coins", 50);
    engine::LogCapture log;
    store.flushInBackground();
    store.waitForBackgroundFlush();
    EXPECT_TRUE(log.contains("background flush"));
    EXPECT_EQ(store.getIntegerForKey("coins"), 50);
    // Still due: the next flush tries again (and fails the same way here).
    EXPECT_FALSE(store.flush());

    // Once the file can be written, the retry saves the values.
    std::filesystem::remove(dir.file("plainfile"));
    std::filesystem::create_directory(dir.file("plainfile"));
    store.flushInBackground();
    store.waitForBackgroundFlush();
    EXPECT_EQ(SettingsStore(dir.file("plainfile/settings.txt")).getIntegerForKey("coins"), 50);
}

}  // namespace
