// The message box front end: history for tests and scripts, then the installed backend.
#include "engine/services/MessageBox.h"

#include <deque>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct MessageBoxState {
    std::mutex mutex;
    // Shared so a box being shown survives a backend swap on another thread.
    std::shared_ptr<MessageBoxBackend> backend = std::make_shared<LoggingMessageBoxBackend>();
    std::deque<ShownMessageBox> history;
};

MessageBoxState& state() {
    // Never destroyed: host threads may still show a box while the process exits.
    static MessageBoxState* const instance = new MessageBoxState();
    return *instance;
}

}  // namespace

void LoggingMessageBoxBackend::show(const std::string& text, const std::string& title) {
    logInfo("message box: [%s] %s", title.c_str(), text.c_str());
}

void showMessageBox(const std::string& text, const std::string& title) {
    std::shared_ptr<MessageBoxBackend> backend;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        auto& history = state().history;
        history.push_back({text, title});
        if (history.size() > kMessageBoxHistory) history.pop_front();
        backend = state().backend;
    }
    // Outside the lock: a window backend blocks until the box is dismissed.
    backend->show(text, title);
}

void setMessageBoxBackend(std::unique_ptr<MessageBoxBackend> backend) {
    std::shared_ptr<MessageBoxBackend> next =
        backend ? std::shared_ptr<MessageBoxBackend>(std::move(backend)) : std::make_shared<LoggingMessageBoxBackend>();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().backend = std::move(next);
}

std::vector<ShownMessageBox> shownMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return {state().history.begin(), state().history.end()};
}

void clearShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().history.clear();
}

}  // namespace engine
