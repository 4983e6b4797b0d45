// Whole-file atomic replacement on a thread of its own, shared by the process: callers queue
// finished contents and go on; of the contents queued for one file only the newest is
// written.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace engine::detail {

class BackgroundFileWriter {
public:
    // The process's writer, its thread started by the first call. It writes what is still
    // queued when the process ends normally.
    static BackgroundFileWriter& shared();
    // Waits for the shared writer when it was ever started; returns at once otherwise.
    static void waitForShared();
    static bool wasStarted();

    BackgroundFileWriter();
    // Writes what is still queued, then stops the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Replaces whatever content waits to be written to `path` (a write under way finishes
    // first).
    void submit(const std::string& path, std::string content);
    // Returns once nothing is queued or being written.
    void waitUntilIdle();
    // True when the last write to `path` failed and nothing newer for it has been queued
    // since; each failure is reported once.
    bool takeFailure(const std::string& path);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, std::string> queued_;  // path -> newest content
    std::set<std::string> failed_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace engine::detail
