// Command semantics of runner scripts.
#include "desktop/script/ScriptDriver.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "desktop/NativeCalls.h"
#include "desktop/host/HostStandIn.h"
#include "desktop/script/NodeDump.h"
#include "desktop/script/Selector.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"

namespace desktop {

namespace {

// The single finger of scripted touches, as the mouse is in the window.
constexpr int kTouchId = 0;

// Read afresh for each lookup, because stepping a frame can change the running scene. The scene
// pointer may be null and is passed on as it is.
std::vector<engine::Node*> inputRoots() {
    engine::Director& director = engine::Director::instance();
    return {director.getRunningScene(), director.getNotificationNode()};
}

// The result is in design units, as the touch methods expect: a 64 by 64 box at 100, 40 gives 132,
// 72.
engine::Vec2 centreOf(const engine::Node& node) {
    engine::Rect box = worldBoundingBox(node);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

bool ensureParentDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs nothing. If the lookup itself fails it counts as
    // "not a directory", and the creation below then supplies the error to report.
    if (parent.empty() || std::filesystem::is_directory(parent, ec)) return true;
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        *error = "cannot create " + parent.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Lists the scene and its direct children, the same nodes expect-scene compares, so its failure
// message shows the names that would have matched.
std::string listClasses(const engine::Node* scene) {
    if (!scene) return "no scene is running";
    std::string text = "running scene " + scene->getClassName() + " with children [";
    bool first = true;
    for (engine::Node* child : const_cast<engine::Node*>(scene)->getChildren()) {
        text += (first ? "" : ", ") + child->getClassName();
        first = false;
    }
    return text + "]";
}

// The host's pending local notifications, so a dump shows what the player would be reminded of.
std::string hostMembers(const HostStandIn* host) {
    // An empty result makes dumpSceneJson leave the member out, whereas a host without
    // notifications yields an empty array.
    if (!host) return {};
    std::string text = "\"localNotifications\": [";
    bool first = true;
    for (const LocalNotification& note : host->localNotifications()) {
        text += std::string(first ? "" : ", ") + "{\"id\": " + std::to_string(note.id) + ", \"title\": " +
                jsonQuote(note.title) + ", \"message\": " + jsonQuote(note.message) +
                ", \"delaySeconds\": " + std::to_string(note.delaySeconds) + "}";
        first = false;
    }
    return text + "]";
}

}  // namespace

// Rounding keeps an inexact quotient such as 29.9999 from losing a frame. Less than half a frame
// gives 0, so a very short wait steps nothing.
int ScriptDriver::framesFor(float seconds) { return int(std::lround(double(seconds) / double(kFrameSeconds))); }

std::string ScriptDriver::resolveOutputPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Where no absolute path can be formed, the path is used as given. Normalising works on the
    // text alone and does not follow symbolic links.
    return ec ? path : absolute.lexically_normal().string();
}

ScriptOutcome ScriptDriver::run(const Script& script) {
    ScriptOutcome outcome;
    for (const ScriptCommand& command : script.commands) {
        // Tested before each command, so a run that ends during the last command is not reported
        // here, while any command left after the end fails.
        if (engine::Director::instance().isEnded()) {
            outcome.passed = false;
            outcome.message = formatScriptError(script.fileName, {command.line, command.source + ": the run has ended"});
            return outcome;
        }
        std::string reason = execute(command);
        // A command that fails is counted too; one refused because the run has ended is not.
        ++outcome.commandsRun;
        if (!reason.empty()) {
            outcome.passed = false;
            outcome.message = formatScriptError(script.fileName, {command.line, command.source + ": " + reason});
            return outcome;
        }
    }
    return outcome;
}

void ScriptDriver::steps(int frames) {
    // The end is tested before every frame, so a wait stops early when the program quits in the
    // middle of it.
    for (int i = 0; i < frames && !engine::Director::instance().isEnded(); ++i) target_.stepFrame();
}

// Input is dispatched outside stepFrame, so its duration is measured here and handed to the target
// separately. The steady clock keeps changes of the system time out of the result.
template <class Dispatch>
void ScriptDriver::timedInput(Dispatch dispatch) {
    const auto start = std::chrono::steady_clock::now();
    dispatch();
    target_.addInputWork(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// The dispatcher takes UI coordinates, so the script's design point is converted first. The move
// and release methods use the same conversion and touch id, which makes the three calls one
// continuous touch.
void ScriptDriver::touchDown(const engine::Vec2& design) {
    timedInput([&design] {
        engine::EventDispatcher::instance().dispatchTouchesBegan(
            {{kTouchId, engine::Director::instance().convertToUI(design)}});
    });
}

void ScriptDriver::touchMove(const engine::Vec2& design) {
    timedInput([&design] {
        engine::EventDispatcher::instance().dispatchTouchesMoved(
            {{kTouchId, engine::Director::instance().convertToUI(design)}});
    });
}

void ScriptDriver::touchUp(const engine::Vec2& design) {
    timedInput([&design] {
        engine::EventDispatcher::instance().dispatchTouchesEnded(
            {{kTouchId, engine::Director::instance().convertToUI(design)}});
    });
}

// Steps one frame after the press, one after each move and one after the release, so a drag of 4
// frames steps 6. The moves go to 0.25, 0.5, 0.75 and 1 of the way, which puts the finger on the
// target before it lifts.
std::string ScriptDriver::drag(engine::Vec2 from, engine::Vec2 to, float seconds) {
    // A duration of 0 gives no frames; raising it to 1 avoids dividing by zero below and still
    // makes one move to the target.
    const int frames = std::max(1, framesFor(seconds));
    touchDown(from);
    target_.stepFrame();
    for (int i = 1; i <= frames; ++i) {
        float t = float(i) / float(frames);
        touchMove(from + (to - from) * t);
        target_.stepFrame();
    }
    touchUp(to);
    target_.stepFrame();
    return {};
}

std::string ScriptDriver::execute(const ScriptCommand& command) {
    engine::Director& director = engine::Director::instance();
    const auto& n = command.numbers;
    // The fixed indexes below rely on the argument counts the parser enforces for each verb. A
    // command built in another way must fill the same lists. An empty string returned from here
    // means success.
    switch (command.kind) {
        case CommandKind::Wait:
            steps(framesFor(n[0]));
            return {};
        case CommandKind::Tap:
            touchDown({n[0], n[1]});
            // The frame between press and release lets the program run once with the finger down.
            target_.stepFrame();
            touchUp({n[0], n[1]});
            target_.stepFrame();
            return {};
        case CommandKind::Drag:
            return drag({n[0], n[1]}, {n[2], n[3]}, n[4]);
        case CommandKind::TapNode: {
            std::vector<engine::Node*> found = findNodes(inputRoots(), command.selectors[0]);
            if (found.empty()) return "no visible node matches " + command.selectors[0].source;
            // Taken once before the press, so the release lands on the same point even if the node
            // moves or disappears in between.
            engine::Vec2 at = centreOf(*found[0]);
            touchDown(at);
            target_.stepFrame();
            touchUp(at);
            target_.stepFrame();
            return {};
        }
        case CommandKind::DragNode: {
            std::vector<engine::Node*> from = findNodes(inputRoots(), command.selectors[0]);
            if (from.empty()) return "no visible node matches " + command.selectors[0].source;
            // Both ends are looked up before the finger goes down. A missing target therefore
            // sends no touch at all, and a target that moves during the drag is not followed.
            std::vector<engine::Node*> to = findNodes(inputRoots(), command.selectors[1]);
            if (to.empty()) return "no visible node matches " + command.selectors[1].source;
            return drag(centreOf(*from[0]), centreOf(*to[0]), n[0]);
        }
        case CommandKind::KeyBack:
            // Press and release go out together with no frame between them, unlike a tap.
            timedInput([] {
                engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, true);
                engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::Back, false);
            });
            target_.stepFrame();
            return {};
        case CommandKind::Tilt:
            target_.setTilt({double(n[0]), double(n[1]), double(n[2]), 0});
            target_.stepFrame();
            return {};
        case CommandKind::Background:
            target_.enterBackground();
            target_.stepFrame();
            return {};
        case CommandKind::Foreground:
            target_.enterForeground();
            target_.stepFrame();
            return {};
        case CommandKind::Call: {
            // No frame is stepped after a call, so effects that need one appear only once a later
            // command steps it.
            std::string error = NativeCalls::instance().call(command.name, command.args);
            if (!error.empty()) return error;
            return {};
        }
        case CommandKind::Screenshot: {
            std::string path = resolveOutputPath(command.name), error;
            if (!ensureParentDirectory(path, &error)) return error;
            // The target may fail without giving a reason, so a general message stands in; an
            // empty one would be taken for success.
            if (!target_.screenshot(path, &error)) return error.empty() ? "could not write " + path : error;
            return {};
        }
        case CommandKind::Dump: {
            std::string path = resolveOutputPath(command.name), error;
            if (!ensureParentDirectory(path, &error)) return error;
            std::string json =
                dumpSceneJson(director.getRunningScene(), director.getNotificationNode(), hostMembers(target_.host()));
            if (!engine::FileUtils::instance().writeStringToFile(json, path)) return "could not write " + path;
            return {};
        }
        case CommandKind::ExpectScene: {
            engine::Scene* scene = director.getRunningScene();
            // A match on the scene or a direct child is enough, which covers a program that puts
            // its own layer into a plain scene. Deeper nodes are not considered.
            if (scene) {
                if (scene->getClassName() == command.name) return {};
                for (engine::Node* child : scene->getChildren())
                    if (child->getClassName() == command.name) return {};
            }
            return "expected a scene with a " + command.name + ", found " + listClasses(scene);
        }
        case CommandKind::ExpectNode:
            if (findNodes(inputRoots(), command.selectors[0]).empty())
                return "no visible node matches " + command.selectors[0].source;
            return {};
        case CommandKind::ExpectNoNode: {
            std::vector<engine::Node*> found = findNodes(inputRoots(), command.selectors[0]);
            if (!found.empty())
                return std::to_string(found.size()) + " visible node(s) match " + command.selectors[0].source +
                       ", the topmost a " + found[0]->getClassName();
            return {};
        }
        case CommandKind::ExpectSetting: {
            std::optional<std::string> value = engine::SettingsStore::instance().valueAsText(command.name);
            // A missing setting is reported apart from an empty one. The comparison below is on
            // text, so 1 and 1.0 differ.
            if (!value) return "the setting \"" + command.name + "\" is missing";
            if (*value != command.args[0])
                return "the setting \"" + command.name + "\" is \"" + *value + "\", expected \"" + command.args[0] + "\"";
            return {};
        }
        case CommandKind::ExpectHostCall: {
            HostStandIn* host = target_.host();
            if (!host) return "the runner has no host stand-in";
            std::string seen;
            // A match uses up the calls before it as well, so expectations must follow the order
            // of the calls. After calls A, B, A, expecting B and then A passes, but a further A
            // fails.
            if (!host->consumeCall(command.name, command.args, &seen))
                return "the host received no such call since the last check (received: " + seen + ")";
            return {};
        }
    }
    // Every case above returns, so this is reached only by a kind that has no case.
    return "unhandled command";
}

}  // namespace desktop
