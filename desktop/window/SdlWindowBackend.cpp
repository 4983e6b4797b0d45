// SDL's events as the runner's window events, and SDL's dialogs.
#include "desktop/window/SdlWindowBackend.h"

#include <SDL.h>

#include "engine/platform/desktop/window/SdlMessageBoxBackend.h"

namespace desktop {

namespace {

// Adapts SDL to the runner's window interface. Creation opens the engine's SDL window context and
// wraps it. Polling then drains SDL's queue until it meets an event the runner handles, translates
// that one and returns, so a caller repeats the call until it gives false. Pointer positions are
// handed on in frame pixels, while key events carry a reduced key set plus their down and repeat
// state. Dialogs are opened with the SDL window that the context holds.
WindowEvent::Key keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return WindowEvent::Key::Back;
        case SDLK_F5:
            return WindowEvent::Key::F5;
        case SDLK_F6:
            return WindowEvent::Key::F6;
        case SDLK_LEFT:
            return WindowEvent::Key::Left;
        case SDLK_RIGHT:
            return WindowEvent::Key::Right;
        case SDLK_UP:
            return WindowEvent::Key::Up;
        case SDLK_DOWN:
            return WindowEvent::Key::Down;
        default:
            return WindowEvent::Key::Other;
    }
}

}  // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::create(const std::string& title, int widthPixels,
                                                           int heightPixels) {
    std::unique_ptr<engine::SdlWindowContext> window =
        engine::SdlWindowContext::create(title, widthPixels, heightPixels);
    if (!window) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SdlWindowBackend>(new SdlWindowBackend(std::move(window)));
}

SdlWindowBackend::~SdlWindowBackend() {
    // Members are destroyed only after this body, so the window is released by hand while SDL is
    // still running.
    window_.reset();
    SDL_Quit();
}

bool SdlWindowBackend::pollEvent(WindowEvent* event) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        // Made anew for each SDL event, so nothing set for a skipped event leaks into the next
        // one.
        WindowEvent out;
        switch (sdl.type) {
            case SDL_QUIT:
                out.kind = WindowEvent::Kind::Quit;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Inside the switch, continue goes on to the next queued event; break leaves the
                // switch to deliver this one.
                if (sdl.button.button != SDL_BUTTON_LEFT) continue;
                out.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
                out.x = float(sdl.button.x);
                out.y = float(sdl.button.y);
                break;
            case SDL_MOUSEMOTION:
                out.kind = WindowEvent::Kind::PointerMove;
                out.x = float(sdl.motion.x);
                out.y = float(sdl.motion.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.kind = WindowEvent::Kind::Key;
                out.key = keyOf(sdl.key.keysym.sym);
                out.down = sdl.type == SDL_KEYDOWN;
                out.repeat = sdl.key.repeat != 0;
                break;
            case SDL_WINDOWEVENT:
                if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    out.kind = WindowEvent::Kind::FocusLost;
                else if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    out.kind = WindowEvent::Kind::FocusGained;
                else
                    continue;
                break;
            default:
                continue;
        }
        if (out.kind == WindowEvent::Kind::PointerDown || out.kind == WindowEvent::Kind::PointerMove ||
            out.kind == WindowEvent::Kind::PointerUp) {
            // Window coordinates to frame pixels (they differ on high-density screens).
            const engine::Size pixels = window_->size(), points = window_->windowSize();
            // With a window 800 points wide and a frame 1600 pixels wide, x = 100 becomes 200. A
            // zero window size leaves the coordinate unscaled instead of dividing by zero.
            out.x *= points.width > 0 ? pixels.width / points.width : 1;
            out.y *= points.height > 0 ? pixels.height / points.height : 1;
        }
        *event = out;
        return true;
    }
    // Reached only once the queue is empty; skipped events do not end the poll.
    return false;
}

void SdlWindowBackend::dropEvents() {
    // Pumping first moves input still waiting in the system into SDL's queue, so the flush
    // discards that as well. The flushed range covers all event types, quit requests included.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

std::unique_ptr<engine::MessageBoxBackend> SdlWindowBackend::makeMessageBoxBackend() {
    return std::make_unique<engine::SdlMessageBoxBackend>(window_->window());
}

bool SdlWindowBackend::askYesNo(const std::string& text, const std::string& title) {
    return engine::SdlMessageBoxBackend::askYesNo(window_->window(), text, title);
}

}  // namespace desktop
