// The desktop stand-in for the host's Java part: every static method of the host's bridge
// class that the game calls, registered in the desktop Java bridge as a logged, recorded
// call with plain desktop behaviour.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace desktop {

struct HostSettings {
    std::string appVersion = "1.0.0";
    std::string configServer;             // getConfigServer's answer (empty: the build's own)
    std::set<std::string> installedApps;  // bundle ids isAppInstalled answers true for
    std::string albumPath;                // getAlbumPath's answer
    bool rewardedVideoReady = true;       // isCacheRewardedVideo's answer
};

// One call as the host received it, arguments as text (ints in decimal, bools true/false).
struct HostCall {
    std::string method;
    std::vector<std::string> args;
};

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string message;
    int delaySeconds = 0;
};

// Methods may be called from any thread; advance() and the exit confirmation run on the
// main thread.
class HostStandIn {
public:
    static constexpr const char* kClassPath = "com/plexa2d/morvane/template/QXJni";
    // The simulated seconds a rewarded video plays before it reports completion.
    static constexpr double kVideoSeconds = 1.0;
    // The native the host calls when a rewarded video was watched to the end.
    static constexpr const char* kVideoCompletedNative = "PubShareService.didCompleteVideo";

    struct Method {
        const char* name;
        const char* signature;
    };
    // Every method the stand-in registers.
    static const std::vector<Method>& methods();

    // Registers every method in `bridge`, which must outlive this object.
    HostStandIn(engine::DesktopJavaBridge& bridge, HostSettings settings);
    ~HostStandIn();
    HostStandIn(const HostStandIn&) = delete;
    HostStandIn& operator=(const HostStandIn&) = delete;

    // Asked by showExitConfirmDlg; true quits (the director ends the run). Unset, the
    // request is only recorded.
    void setExitConfirmer(std::function<bool()> confirm);

    // Moves the host's clock on; a rewarded video that has played long enough calls the
    // completion native (or logs that none is registered).
    void advance(double seconds);

    std::vector<HostCall> calls() const;
    std::vector<LocalNotification> localNotifications() const;

    // Looks for `method` (with or without "QXJni." before it) among the calls received since
    // the last successful check; `args` empty matches any arguments, else each must be equal
    // ("*" matches any one). A match consumes the calls up to it. On failure `seen` lists the
    // unconsumed calls.
    bool consumeCall(const std::string& method, const std::vector<std::string>& args, std::string* seen);

private:
    engine::JavaResult handle(const Method& method, const engine::JavaArgs& args);
    void record(const std::string& method, const engine::JavaArgs& args);

    engine::DesktopJavaBridge& bridge_;
    HostSettings settings_;
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    size_t checkedUpTo_ = 0;
    std::vector<LocalNotification> notifications_;
    std::vector<double> videosPlaying_;  // seconds left for each
    std::function<bool()> confirmExit_;
};

// A Java argument as text.
std::string javaArgText(const engine::JavaArg& arg);

}  // namespace desktop
