// The desktop window as the runner sees it: a GL context shown in a window, its input as
// plain events and its native dialogs. The SDL window lives in a module (desktop/window/)
// that the runner opens only for a windowed run, so a headless start maps no library of
// SDL's (X11, Wayland, sound servers and the rest).
#pragma once

#include <memory>
#include <string>

#include "engine/render/detail/GLContext.h"

namespace engine {
class MessageBoxBackend;
}  // namespace engine

namespace desktop {

struct WindowEvent {
    enum class Kind { Quit, PointerDown, PointerMove, PointerUp, Key, FocusLost, FocusGained };
    // Only the keys the runner gives a meaning.
    enum class Key { Other, Back, F5, F6, Left, Right, Up, Down };

    Kind kind = Kind::Quit;
    // Pointer events (the left mouse button): frame pixels, origin top-left.
    float x = 0;
    float y = 0;
    // Key events.
    Key key = Key::Other;
    bool down = false;
    bool repeat = false;
};

class WindowBackend : public engine::GLContext {
public:
    // The next waiting event; false when none waits.
    virtual bool pollEvent(WindowEvent* event) = 0;
    // Handles and drops whatever waits, so the window stays responsive while nothing reads
    // its events (unattended runs).
    virtual void dropEvents() = 0;
    // Message boxes as the window's own dialogs.
    virtual std::unique_ptr<engine::MessageBoxBackend> makeMessageBoxBackend() = 0;
    // Asks with Yes and No buttons; false when answered No, closed, or not shown (logged).
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
};

}  // namespace desktop
