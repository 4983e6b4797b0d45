/*
 * Formats printf-style messages and delivers each one to a single process-wide sink, or to stderr
 * when no sink is set. The public log functions share a macro body that passes their arguments to
 * emit(), which filters by level and delivers under one mutex. LogCapture builds on setLogSink():
 * it installs a sink that stores lines and puts the previous one back when destroyed, so nested
 * captures must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/core/Format.h"

namespace engine {
namespace {

// A function-local static is built on first use, so logging already works during static
// initialisation elsewhere.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// The sink runs with the mutex held, so it must not log or call setLogSink() itself: the mutex is
// not recursive. Formatting happens before the lock is taken, even for lines the level then drops.
void emit(LogLevel level, const char* fmt, va_list args) {
    std::string line = formatV(fmt, args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Relies on LogLevel being declared in order of rising severity.
    if (level < minimumLevel()) return;
    if (currentSink()) {
        currentSink()(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    }
}

}  // namespace

// Expects the enclosing function to name its last fixed parameter fmt, as va_start needs it.
#define ENGINE_LOG_BODY(level)      \
    va_list args;                   \
    va_start(args, fmt);            \
    emit(level, fmt, args);         \
    va_end(args)

void log(LogLevel level, const char* fmt, ...) { ENGINE_LOG_BODY(level); }
void logDebug(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Debug); }
void logInfo(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Info); }
void logWarning(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Warning); }
void logError(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Error); }

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setMinimumLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    minimumLevel() = level;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    State* state = state_;
    previous_ = setLogSink([state](LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The order matters: setLogSink() waits for the mutex that emit() holds during delivery, so no
    // thread is still using the state when it is deleted.
    setLogSink(std::move(previous_));
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const auto& line : state_->lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
