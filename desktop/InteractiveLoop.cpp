// The window's event loop.
//
// Mouse (left button) is touch 0; Escape, Backspace and the Android back key are the back
// key; arrow keys tilt the accelerometer while held; focus loss and gain, or F5 and F6,
// send the program to the background and back.
#include "desktop/InteractiveLoop.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "desktop/Runtime.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/desktop/window/SdlWindowContext.h"

namespace desktop {

namespace {

// A tilt of 30 degrees per held arrow.
constexpr double kTilt = 0.5;
// Long stalls (a dragged window, a breakpoint) must not turn into one huge step.
constexpr double kMaxStepSeconds = 0.1;

struct ArrowState {
    bool left = false, right = false, up = false, down = false;

    engine::Acceleration reading() const {
        double x = (right ? kTilt : 0) - (left ? kTilt : 0);
        double y = (up ? kTilt : 0) - (down ? kTilt : 0);
        double z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
        return {x, y, z, 0};
    }
};

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

class EventTranslator {
public:
    explicit EventTranslator(Runtime& runtime) : runtime_(runtime) {}

    // False when the window asks to close.
    bool handle(const SDL_Event& event) {
        engine::EventDispatcher& dispatcher = engine::EventDispatcher::instance();
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !pressed_) {
                    pressed_ = true;
                    dispatcher.dispatchTouchesBegan({{0, viewPoint(event.button.x, event.button.y)}});
                }
                break;
            case SDL_MOUSEMOTION:
                if (pressed_) dispatcher.dispatchTouchesMoved({{0, viewPoint(event.motion.x, event.motion.y)}});
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && pressed_) {
                    pressed_ = false;
                    dispatcher.dispatchTouchesEnded({{0, viewPoint(event.button.x, event.button.y)}});
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = event.type == SDL_KEYDOWN;
                const SDL_Keycode key = event.key.keysym.sym;
                if (isBackKey(key)) {
                    if (!event.key.repeat) dispatcher.dispatchKey(engine::KeyCode::Back, down);
                } else if (key == SDLK_F5 && down) {
                    runtime_.enterBackground();
                } else if (key == SDLK_F6 && down) {
                    runtime_.enterForeground();
                } else if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
                    if (key == SDLK_LEFT) arrows_.left = down;
                    if (key == SDLK_RIGHT) arrows_.right = down;
                    if (key == SDLK_UP) arrows_.up = down;
                    if (key == SDLK_DOWN) arrows_.down = down;
                    runtime_.setTilt(arrows_.reading());
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime_.enterBackground();
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime_.enterForeground();
                break;
            default:
                break;
        }
        return true;
    }

private:
    // Window coordinates to frame pixels (they differ on high-density screens).
    engine::Vec2 viewPoint(int x, int y) const {
        engine::SdlWindowContext* window = runtime_.window();
        engine::Size pixels = window->size(), points = window->windowSize();
        float sx = points.width > 0 ? pixels.width / points.width : 1;
        float sy = points.height > 0 ? pixels.height / points.height : 1;
        return {float(x) * sx, float(y) * sy};
    }

    Runtime& runtime_;
    ArrowState arrows_;
    bool pressed_ = false;
};

}  // namespace

int runInteractive(Runtime& runtime) {
    runtime.setUnattended(false);
    EventTranslator translator(runtime);
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!runtime.shouldQuit()) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!translator.handle(event)) return 0;

        const double interval = engine::Director::instance().getAnimationInterval();
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = double(now - last) / frequency;
        if (elapsed < interval) {
            SDL_Delay(Uint32(std::max(0.0, (interval - elapsed) * 1000.0)));
            continue;
        }
        last = now;
        runtime.stepFrame(float(std::min(elapsed, kMaxStepSeconds)));
    }
    return 0;
}

}  // namespace desktop
