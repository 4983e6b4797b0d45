// Message boxes in SDL's native dialogs: the plain box with one button, and a yes/no question.
#pragma once

#include <string>

#include "engine/services/MessageBox.h"

struct SDL_Window;

namespace engine {

// Blocks until the box is dismissed. When SDL cannot show it, logs the text instead.
class SdlMessageBoxBackend : public MessageBoxBackend {
public:
    // `parent` (may be null) is the window the box belongs to; it must outlive the backend.
    explicit SdlMessageBoxBackend(SDL_Window* parent) : parent_(parent) {}
    void show(const std::string& text, const std::string& title) override;

    // Asks with Yes and No buttons; false when answered No, closed, or not shown (logged).
    static bool askYesNo(SDL_Window* parent, const std::string& text, const std::string& title);

private:
    SDL_Window* parent_;
};

}  // namespace engine
