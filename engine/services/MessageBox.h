// The native message box (a text and a title), shown through one installable backend:
// the host's dialog on a device, an SDL message box in the desktop window, a log line headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    // Shows one box; may block until the user dismisses it (the desktop window does).
    virtual void show(const std::string& text, const std::string& title) = 0;
};

// The default: writes one log line per box and shows nothing.
class LoggingMessageBoxBackend : public MessageBoxBackend {
public:
    void show(const std::string& text, const std::string& title) override;
};

// One box as it was asked for.
struct ShownMessageBox {
    std::string text;
    std::string title;
    bool operator==(const ShownMessageBox&) const = default;
};

// Records the box (whatever backend is installed) and hands it to the backend. Every call
// shows its own box, also several in a row. Thread-safe.
void showMessageBox(const std::string& text, const std::string& title);

// Installs `backend` (null restores the logging default). A box being shown on another
// thread finishes on the backend it started with.
void setMessageBoxBackend(std::unique_ptr<MessageBoxBackend> backend);

// The boxes shown since start or the last clear, oldest first (the latest kMessageBoxHistory).
constexpr size_t kMessageBoxHistory = 1000;
std::vector<ShownMessageBox> shownMessageBoxes();
void clearShownMessageBoxes();

}  // namespace engine
