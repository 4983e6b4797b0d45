// The background writer's queue and its thread.
#include "engine/services/detail/BackgroundFileWriter.h"

#include <atomic>

#include "engine/services/detail/AtomicFile.h"

namespace engine::detail {

namespace {

// Hands whole-file contents to one thread, which writes them one at a time with no lock held. The
// mutex guards the queue, the failed paths and both flags. This pointer is set once the shared
// writer exists, so waiting for it does not start a thread.
std::atomic<BackgroundFileWriter*> started{nullptr};

}  // namespace

BackgroundFileWriter& BackgroundFileWriter::shared() {
    static BackgroundFileWriter writer;
    started.store(&writer, std::memory_order_release);
    return writer;
}

void BackgroundFileWriter::waitForShared() {
    if (BackgroundFileWriter* writer = started.load(std::memory_order_acquire)) writer->waitUntilIdle();
}

bool BackgroundFileWriter::wasStarted() { return started.load(std::memory_order_acquire) != nullptr; }

BackgroundFileWriter::BackgroundFileWriter() : thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    BackgroundFileWriter* self = this;
    // Clears the pointer only if it names this object; a separately created writer leaves the
    // shared one registered.
    started.compare_exchange_strong(self, nullptr);
}

void BackgroundFileWriter::submit(const std::string& path, std::string content) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.insert_or_assign(path, std::move(content));
        // An earlier failure no longer matters once newer content for the path is queued.
        failed_.erase(path);
    }
    wake_.notify_one();
}

void BackgroundFileWriter::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && queued_.empty(); });
}

bool BackgroundFileWriter::takeFailure(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_.erase(path) > 0;
}

void BackgroundFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        // Stopping still writes what was queued: it holds values the caller counted as saved.
        if (queued_.empty()) return;
        auto next = queued_.begin();
        const std::string path = next->first;
        const std::string content = std::move(next->second);
        queued_.erase(next);
        // Set before unlocking: the queue may now be empty, and waitUntilIdle must not take that
        // for idle while the write runs.
        busy_ = true;
        lock.unlock();
        const bool written = writeFileAtomically(path, content.data(), content.size());
        lock.lock();
        busy_ = false;
        // A newer content queued meanwhile holds these values too and supersedes the failure.
        if (!written && queued_.count(path) == 0) failed_.insert(path);
        if (queued_.empty()) idle_.notify_all();
    }
}

}  // namespace engine::detail
