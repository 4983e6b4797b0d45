// The host stand-in's methods and what each does on the desktop.
#include "desktop/host/HostStandIn.h"

#include <algorithm>

#include "desktop/NativeCalls.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"

namespace desktop {

namespace {

// Answers the calls the program makes to its Java host. The constructor registers every row of the
// method table with the bridge, all leading to handle, which records the call and then picks the
// answer by name. Work that takes time, such as a playing video, is left as state that advance
// counts down as frames pass. Scripts check the recorded calls through consumeCall, which moves
// forward through them. One mutex guards the lists and the exit confirmer, and it is released
// before the confirmer or a native runs.
const std::string kString = "Ljava/lang/String;";

// A missing argument reads as empty text, so handle needs no count checks of its own.
std::string argTextAt(const engine::JavaArgs& args, size_t index) {
    return index < args.size() ? javaArgText(args[index]) : std::string();
}

// Gives 0 both for a missing argument and for one that is not an int.
int intAt(const engine::JavaArgs& args, size_t index) {
    if (index < args.size())
        if (const int* value = std::get_if<int>(&args[index])) return *value;
    return 0;
}

}  // namespace

// Whatever is neither bool nor int must be a string, or std::get throws; a further kind of
// argument needs its own branch before that line.
std::string javaArgText(const engine::JavaArg& arg) {
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&arg)) return std::to_string(*i);
    return std::get<std::string>(arg);
}

// Signatures are in JNI form: "(ZI)V" takes a boolean and an int and returns nothing. Name and
// signature together identify a method to the bridge, so both must match the caller's spelling
// exactly.
const std::vector<HostStandIn::Method>& HostStandIn::methods() {
    // Static because the registered handlers keep references to its rows, which must stay in place
    // as long as they can be called.
    static const std::vector<Method> table = {
        {"showMCAdStickee", "(ZI)V"},
        {"loadInmobi", "()V"},
        {"showInmobi", "(Z)V"},
        {"loadAD", "()V"},
        {"removeAD", "()V"},
        {"showAD", "(Z)V"},
        {"showMoreApp", "()V"},
        {"loadChartBoost", "()V"},
        {"showTJ", "()V"},
        {"isCacheRewardedVideo", "()Z"},
        {"loadRewardedVideo", "()V"},
        {"showUnityAds", "()V"},
        {"canShare", "()Z"},
        {"showPickPhotoWindow", "()V"},
        {"saveToAlbumWithFile", "(Ljava/lang/String;)V"},
        {"shareByEmailWithFile", "(Ljava/lang/String;)V"},
        {"showNativeShareUI", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"showExitConfirmDlg", "()V"},
        {"moveAdTop", "()V"},
        {"moveAdDown", "()V"},
        {"showLoadingIndicator", "()V"},
        {"hideLoadingIndicator", "()V"},
        {"openFullVersionURL", "()V"},
        {"shouldShowReward", "()Z"},
        {"loadRewardRequest", "(Ljava/lang/String;)V"},
        {"cancleRewardRequest", "()V"},
        {"showADInterstritial", "()V"},
        {"open3355kUrl", "()V"},
        {"addToScreen", "()V"},
        {"logFlurryTimedEvent", "(Ljava/lang/String;)V"},
        {"logFlurryEvent", "(Ljava/lang/String;)V"},
        {"endFlurryTimedEvent", "(Ljava/lang/String;)V"},
        {"setLocalNotification", "(ILjava/lang/String;Ljava/lang/String;I)V"},
        {"cancelLocalNotification", "(I)V"},
        {"cancelIssuedNotification", "(I)V"},
        {"getAlbumPath", "()Ljava/lang/String;"},
        {"isChargingBoostOpen", "()Z"},
        {"showChargingBoostAlert", "()V"},
        {"isAppInstalled", "(Ljava/lang/String;)Z"},
        {"getAppVersion", "()Ljava/lang/String;"},
        {"getConfigServer", "()Ljava/lang/String;"},
        {"showPrivacyPolicy", "()V"},
    };
    return table;
}

HostStandIn::HostStandIn(engine::DesktopJavaBridge& bridge, HostSettings settings)
    : bridge_(bridge), settings_(std::move(settings)) {
    for (const Method& method : methods()) {
        bridge_.registerMethod(kClassPath, method.name, method.signature,
                               [this, &method](const engine::JavaArgs& args) { return handle(method, args); });
    }
}

HostStandIn::~HostStandIn() {
    // The handlers capture this object, so they must leave the bridge before it goes; the bridge
    // therefore has to outlive it.
    for (const Method& method : methods()) bridge_.unregisterMethod(kClassPath, method.name, method.signature);
}

void HostStandIn::setExitConfirmer(std::function<bool()> confirm) {
    std::lock_guard<std::mutex> lock(mutex_);
    confirmExit_ = std::move(confirm);
}

// Strings are quoted in the log line only: for 7 and hi it shows 7, "hi", while the stored texts
// stay bare for consumeCall to compare.
void HostStandIn::record(const std::string& method, const engine::JavaArgs& args) {
    HostCall call{method, {}};
    std::string shown;
    for (const engine::JavaArg& arg : args) {
        call.args.push_back(javaArgText(arg));
        shown += (shown.empty() ? "" : ", ") + (std::holds_alternative<std::string>(arg)
                                                    ? "\"" + call.args.back() + "\""
                                                    : call.args.back());
    }
    engine::logInfo("host: %s(%s)", method.c_str(), shown.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

engine::JavaResult HostStandIn::handle(const Method& method, const engine::JavaArgs& args) {
    const std::string name = method.name;
    // Recorded before anything is done, so a call that opens a dialog or ends the run is on the
    // list as well.
    record(name, args);

    if (name == "getAppVersion") return settings_.appVersion;
    if (name == "getConfigServer") return settings_.configServer;
    if (name == "getAlbumPath") return settings_.albumPath;
    if (name == "isAppInstalled") return settings_.installedApps.count(argTextAt(args, 0)) != 0;
    if (name == "isCacheRewardedVideo") return settings_.rewardedVideoReady;
    if (name == "canShare") return true;
    if (name == "shouldShowReward" || name == "isChargingBoostOpen") return false;

    if (name == "loadRewardedVideo") {
        std::lock_guard<std::mutex> lock(mutex_);
        // Each request gets its own countdown, so two in a row lead to two completion reports.
        videosPlaying_.push_back(kVideoSeconds);
        return {};
    }
    if (name == "showNativeShareUI") {
        engine::logInfo("host: share sheet with text \"%s\" and picture \"%s\"", argTextAt(args, 0).c_str(),
                        argTextAt(args, 1).c_str());
        return {};
    }
    if (name == "setLocalNotification") {
        // The order follows the signature: int, string, string, int. The first int is the id by
        // which a notification is replaced or cancelled.
        LocalNotification note{intAt(args, 0), argTextAt(args, 1), argTextAt(args, 2), intAt(args, 3)};
        std::lock_guard<std::mutex> lock(mutex_);
        // A new notification with a known id replaces the pending one, as the platform does.
        std::erase_if(notifications_, [&](const LocalNotification& n) { return n.id == note.id; });
        notifications_.push_back(std::move(note));
        return {};
    }
    if (name == "cancelLocalNotification") {
        const int id = intAt(args, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        // An id that is not pending removes nothing and is no error.
        std::erase_if(notifications_, [&](const LocalNotification& n) { return n.id == id; });
        return {};
    }
    if (name == "showExitConfirmDlg") {
        std::function<bool()> confirm;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Copied so that the question is asked with the mutex free: it may take long, and a
            // host call made meanwhile would lock the same mutex in record.
            confirm = confirmExit_;
        }
        // Without a confirmer, or when the answer is no, the request stays a recorded call and the
        // program runs on.
        if (confirm && confirm()) {
            engine::logInfo("host: exit confirmed");
            engine::Director::instance().end();
        }
        return {};
    }
    // The other methods have no effect beyond the record and the log line.
    return {};
}

void HostStandIn::advance(double seconds) {
    // Finished videos are counted under the lock and reported after it, since a native may ask for
    // the next video and so come back into handle. With 0.5 and 0.01 s left, a step of 1/60 s
    // finishes one.
    int finished = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (double& left : videosPlaying_) left -= seconds;
        // A hair of slack, far below a frame: a one-second video ends on frame 60 even when
        // the summed frame times fall just short of a second.
        finished = int(std::erase_if(videosPlaying_, [](double left) { return left <= 1e-6; }));
    }
    for (int i = 0; i < finished; ++i) {
        // Not every program registers this native, so its absence is logged as information, not as
        // a warning.
        if (!NativeCalls::instance().has(kVideoCompletedNative)) {
            engine::logInfo("host: rewarded video completed; no native %s is registered", kVideoCompletedNative);
            continue;
        }
        engine::logInfo("host: rewarded video completed; calling %s", kVideoCompletedNative);
        std::string error = NativeCalls::instance().call(kVideoCompletedNative, {});
        if (!error.empty()) engine::logWarning("host: %s failed: %s", kVideoCompletedNative, error.c_str());
    }
}

// Returns a copy, so the caller can read it without the lock while new calls arrive.
std::vector<HostCall> HostStandIn::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<LocalNotification> HostStandIn::localNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notifications_;
}

// Looks for the next matching call after the last one matched. Empty args accept any arguments;
// otherwise the count must agree, and "*" stands for any single value. The "QXJni." prefix is
// optional.
bool HostStandIn::consumeCall(const std::string& method, const std::vector<std::string>& args, std::string* seen) {
    std::string wanted = method;
    const std::string prefix = "QXJni.";
    if (wanted.starts_with(prefix)) wanted.erase(0, prefix.size());
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = checkedUpTo_; i < calls_.size(); ++i) {
        const HostCall& call = calls_[i];
        if (call.method != wanted) continue;
        if (!args.empty()) {
            if (args.size() != call.args.size()) continue;
            bool same = true;
            for (size_t k = 0; k < args.size() && same; ++k) same = args[k] == "*" || args[k] == call.args[k];
            if (!same) continue;
        }
        // Calls skipped on the way are passed for good, so expectations must follow call order.
        // After loadAD, showAD, loadAD, matching showAD sets this to 2; the next loadAD is then
        // the third call.
        checkedUpTo_ = i + 1;
        return true;
    }
    // A failed search leaves the position alone and lists the calls still ahead of it, such as
    // "showAD(true), loadAD()".
    if (seen) {
        seen->clear();
        for (size_t i = checkedUpTo_; i < calls_.size(); ++i) {
            *seen += (seen->empty() ? "" : ", ") + calls_[i].method + "(";
            for (size_t k = 0; k < calls_[i].args.size(); ++k)
                *seen += (k ? " " : "") + calls_[i].args[k];
            *seen += ")";
        }
        if (seen->empty()) *seen = "none";
    }
    return false;
}

}  // namespace desktop
