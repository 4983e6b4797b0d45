// File utilities used from several threads at once: the host sets the writable directory
// from its own thread while the main thread reads it and resolves names.
#include "engine/services/FileUtils.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using engine::FileUtils;

namespace {

// Runs path changes and file lookups on separate threads at the same time and checks what the
// readers get back. The first two tests end their loops with an atomic flag and accept any whole
// valid value, since which one a reader sees depends on timing. Each test joins its threads before
// the locals they capture by reference go out of scope.
TEST(FileUtilsThreads, WritablePathSetFromAnotherThreadIsAlwaysWhole) {
    TempDir dir;
    FileUtils files;
    const std::string first = dir.file("first/");
    const std::string second = dir.file("second-with-a-longer-name");
    files.setWritablePath(first);

    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 2000; ++i) files.setWritablePath(i % 2 ? first : second);
        done = true;
    });
    int reads = 0;
    // Goes on for at least 100 reads even when the host thread finishes its 2000 calls first.
    while (!done || reads < 100) {
        std::string path = files.getWritablePath();
        // The second path is set without a slash and must come back with one, so the bare name
        // fails here too.
        ASSERT_TRUE(path == first || path == second + "/") << path;
        ++reads;
    }
    host.join();
}

TEST(FileUtilsThreads, LookupsRunWhileSearchPathsChange) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("pkg/ipad"));
    std::ofstream(dir.file("pkg/a.txt")) << "root";
    std::ofstream(dir.file("pkg/ipad/a.txt")) << "ipad";
    FileUtils files;
    files.setPackageRoot(dir.file("pkg"));

    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<int> failures{0};
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                std::string text = files.getStringFromFile("a.txt");
                if (!files.isFileExist("a.txt") || (text != "root" && text != "ipad")) ++failures;
            }
        });
    }
    for (int i = 0; i < 500; ++i) {
        // Odd steps add the ipad directory and even steps clear the list, so a reader may get
        // either text but never an empty one.
        if (i % 2) files.addSearchPath("ipad", true);
        else files.setSearchPaths({});
        files.setPackageRoot(dir.file("pkg/"));
    }
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(failures, 0);
}

TEST(FileUtilsThreads, SharedInstanceIsTheSameFromEveryThread) {
    FileUtils* seen[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&seen, t] { seen[t] = &FileUtils::instance(); });
    for (std::thread& thread : threads) thread.join();
    for (FileUtils* instance : seen) EXPECT_EQ(instance, &FileUtils::instance());
}

}  // namespace
