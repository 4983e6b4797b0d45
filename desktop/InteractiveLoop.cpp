// The window's event loop.
//
// Mouse (left button) is touch 0; Escape, Backspace and the Android back key are the back
// key; arrow keys tilt the accelerometer while held; focus loss and gain, or F5 and F6,
// send the program to the background and back.
#include "desktop/InteractiveLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "desktop/Runtime.h"
#include "desktop/WindowBackend.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"

namespace desktop {

namespace {

// A tilt of 30 degrees per held arrow.
constexpr double kTilt = 0.5;
// Long stalls (a dragged window, a breakpoint) must not turn into one huge step.
constexpr double kMaxStepSeconds = 0.1;

// Remembers which arrows are held, so that a reading can combine them and a release takes away
// only its own share.
struct ArrowState {
    bool left = false, right = false, up = false, down = false;

    engine::Acceleration reading() const {
        // Opposite arrows cancel out: left and right together give 0.
        double x = (right ? kTilt : 0) - (left ? kTilt : 0);
        double y = (up ? kTilt : 0) - (down ? kTilt : 0);
        // Completes the vector to length 1, pointing down the negative z axis at rest. With right
        // held, x is 0.5 and z is -sqrt(0.75), about -0.866; with right and up it is about -0.707.
        double z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
        return {x, y, z, 0};
    }
};

// Turns window events into dispatcher and runtime calls, keeping between events whether touch 0 is
// down and which arrows are held.
class EventTranslator {
public:
    explicit EventTranslator(Runtime& runtime) : runtime_(runtime) {}

    // False when the window asks to close.
    bool handle(const WindowEvent& event) {
        engine::EventDispatcher& dispatcher = engine::EventDispatcher::instance();
        using Kind = WindowEvent::Kind;
        using Key = WindowEvent::Key;
        const engine::Vec2 point{event.x, event.y};
        switch (event.kind) {
            case Kind::Quit:
                return false;
            case Kind::PointerDown:
                // A second press before the release is dropped, so each began is followed by an
                // ended before the next began.
                if (!pressed_) {
                    pressed_ = true;
                    dispatcher.dispatchTouchesBegan({{0, point}});
                }
                break;
            case Kind::PointerMove:
                // Movement with the button up is hovering, which has no touch to move.
                if (pressed_) dispatcher.dispatchTouchesMoved({{0, point}});
                break;
            case Kind::PointerUp:
                if (pressed_) {
                    pressed_ = false;
                    dispatcher.dispatchTouchesEnded({{0, point}});
                }
                break;
            case Kind::Key:
                if (event.key == Key::Back) {
                    // Auto-repeat is dropped, so holding the key dispatches one press; the release
                    // still goes through with down false.
                    if (!event.repeat) dispatcher.dispatchKey(engine::KeyCode::Back, event.down);
                } else if (event.key == Key::F5 && event.down) {
                    runtime_.enterBackground();
                } else if (event.key == Key::F6 && event.down) {
                    runtime_.enterForeground();
                } else if (event.key == Key::Left || event.key == Key::Right || event.key == Key::Up ||
                           event.key == Key::Down) {
                    if (event.key == Key::Left) arrows_.left = event.down;
                    if (event.key == Key::Right) arrows_.right = event.down;
                    if (event.key == Key::Up) arrows_.up = event.down;
                    if (event.key == Key::Down) arrows_.down = event.down;
                    // Sent on release as well, so letting go of the last arrow returns the reading
                    // to (0, 0, -1).
                    runtime_.setTilt(arrows_.reading());
                }
                break;
            case Kind::FocusLost:
                runtime_.enterBackground();
                break;
            case Kind::FocusGained:
                runtime_.enterForeground();
                break;
        }
        return true;
    }

private:
    Runtime& runtime_;
    ArrowState arrows_;
    bool pressed_ = false;
};

}  // namespace

// The runtime must already have its window, which is used here by reference for the whole loop.
int runInteractive(Runtime& runtime) {
    runtime.setUnattended(false);
    EventTranslator translator(runtime);
    WindowBackend& window = *runtime.window();
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (!runtime.shouldQuit()) {
        WindowEvent event;
        // Empties the queue before stepping, so a frame sees all input that has arrived; a close
        // request leaves at once without another frame.
        while (window.pollEvent(&event))
            if (!translator.handle(event)) return 0;

        const double interval = engine::Director::instance().getAnimationInterval();
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        // Too early for a frame: sleep for the remainder and go round again with last unchanged,
        // so events that came in meanwhile are handled before the step.
        if (elapsed < interval) {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
            continue;
        }
        // Counts from the actual time, not from last plus the interval, so a late frame is not
        // followed by a burst of catch-up frames.
        last = now;
        // After a stall of 2 seconds the program advances by 0.1 and the other 1.9 are dropped.
        runtime.stepFrame(float(std::min(elapsed, kMaxStepSeconds)));
    }
    return 0;
}

}  // namespace desktop
