// Plays a parsed script against the running program on a simulated clock of 1/60 s frames.
#pragma once

#include <string>

#include "desktop/script/Script.h"
#include "engine/core/Geometry.h"
#include "engine/input/Acceleration.h"

namespace desktop {

class HostStandIn;

// What the driver needs from the runner beyond the engine's singletons.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // One frame of kFrameSeconds: updates, drawing, the host's clock, any sticky tilt.
    virtual void stepFrame() = 0;
    // The current frame as a PNG at `path` (already made absolute).
    virtual bool screenshot(const std::string& path, std::string* error) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Delivered every frame from now on (as a held device would report it).
    virtual void setTilt(const engine::Acceleration& reading) = 0;
    // Null when the runner has no host stand-in (expect-host-call then fails).
    virtual HostStandIn* host() = 0;
    // Time spent in touch and key handlers, counted into the next frame's work.
    virtual void addInputWork(double /*seconds*/) {}
};

struct ScriptOutcome {
    bool passed = true;
    std::string message;  // "file:line: command: reason" when it failed
    int commandsRun = 0;
};

class ScriptDriver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit ScriptDriver(ScriptTarget& target) : target_(target) {}

    // Stops at the first failing command.
    ScriptOutcome run(const Script& script);

    // Frames that `seconds` last: rounded to the nearest frame.
    static int framesFor(float seconds);
    // `path` against the current working directory (absolute paths as they are).
    static std::string resolveOutputPath(const std::string& path);

private:
    // "" when the command held, else the reason.
    std::string execute(const ScriptCommand& command);
    void steps(int frames);
    void touchDown(const engine::Vec2& design);
    void touchMove(const engine::Vec2& design);
    void touchUp(const engine::Vec2& design);
    // Runs a dispatch and hands its duration to the target as input work.
    template <class Dispatch>
    void timedInput(Dispatch dispatch);
    std::string drag(engine::Vec2 from, engine::Vec2 to, float seconds);

    ScriptTarget& target_;
};

}  // namespace desktop
