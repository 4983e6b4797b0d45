// Registers the game as the runner's default program: its application delegate through the
// entry adapter, the share service's natives by the names the host calls, and a tour of
// the title, hall, tip and first operation scenes.
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/AppEntry.h"
#include "desktop/ApplicationEntry.h"
#include "desktop/NativeCalls.h"
#include "game/app/GameApplication.h"
#include "game/app/PubShareServiceNatives.h"

namespace {

using Args = std::vector<std::string>;

// The reason a call was refused, or "" when the count fits.
std::string checkCount(const Args& args, size_t wanted) {
    if (args.size() == wanted) return {};
    return "takes " + std::to_string(wanted) + " argument" + (wanted == 1 ? "" : "s") + ", got " +
           std::to_string(args.size());
}

bool parseInt(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && at == end && !text.empty();
}

bool parseBool(const std::string& text, bool* value) {
    if (text == "true" || text == "1") return *value = true, true;
    if (text == "false" || text == "0") return *value = false, true;
    return false;
}

void addNoArguments(const char* name, void (*native)()) {
    desktop::NativeCalls::instance().add(name, [native](const Args& args) {
        std::string refused = checkCount(args, 0);
        if (refused.empty()) native();
        return refused;
    });
}

void addIntArgument(const char* name, void (*native)(int)) {
    desktop::NativeCalls::instance().add(name, [native](const Args& args) {
        std::string refused = checkCount(args, 1);
        if (!refused.empty()) return refused;
        int value = 0;
        if (!parseInt(args[0], &value)) return "\"" + args[0] + "\" is not an int";
        native(value);
        return std::string();
    });
}

// The natives of the host's share service, as PubShareService.<method>.
void registerShareServiceNatives() {
    namespace natives = PubShareServiceNatives;
    addNoArguments("PubShareService.didCompleteVideo", natives::didCompleteVideo);
    addNoArguments("PubShareService.onUnityAdsVideoCompleted", natives::onUnityAdsVideoCompleted);
    addNoArguments("PubShareService.showWarnVideo", natives::showWarnVideo);
    addNoArguments("PubShareService.removeWarnVideo", natives::removeWarnVideo);
    addNoArguments("PubShareService.didFailToReceiveRewardResponse", natives::didFailToReceiveRewardResponse);
    addNoArguments("PubShareService.endDirector", natives::endDirector);
    addIntArgument("PubShareService.pictureDidSave", natives::pictureDidSave);
    addIntArgument("PubShareService.changeTotalMoney", natives::changeTotalMoney);
    desktop::NativeCalls::instance().add("PubShareService.didReceiveRewardResponse", [](const Args& args) {
        std::string refused = checkCount(args, 6);
        if (!refused.empty()) return refused;
        bool ok = false;
        if (!parseBool(args[0], &ok)) return "\"" + args[0] + "\" is not a boolean";
        natives::didReceiveRewardResponse(ok, args[1], args[2], args[3], args[4], args[5]);
        return std::string();
    });
    desktop::NativeCalls::instance().add("PubShareService.setWritablePaht", [](const Args& args) {
        std::string refused = checkCount(args, 1);
        if (refused.empty()) natives::setWritablePaht(args[0]);
        return refused;
    });
}

class GameEntry : public desktop::ApplicationEntry {
public:
    bool start() override {
        // Here rather than at static initialisation: whatever another program put under
        // these names, the game's natives are the ones the host reaches while it runs.
        registerShareServiceNatives();
        installGameApplication();
        return desktop::ApplicationEntry::start();
    }

    std::string tourScript() const override {
        return "wait 1.5\n"
               "expect-scene KM_StartScene\n"
               "screenshot out/01-title.png\n"
               "tap-node picture=ui_start_1.png\n"
               "wait 3\n"
               "expect-scene KM_HallScene\n"
               "screenshot out/02-hall.png\n"
               "tap-node picture=ui_fstd_right_1.png\n"
               // The patient walks out (2 s), then the tip scene cross-fades in (0.3 s).
               "wait 3\n"
               "expect-scene KM_SelectLevelTipLayer\n"
               "screenshot out/03-tip.png\n"
               "tap-node picture=ui_tsjm_button_3.png\n"
               "wait 1.5\n"
               "screenshot out/04-door.png\n";
    }
};

}  // namespace

// Above the engine demo (priority 0), so the runner starts the game unless told otherwise.
MORVANE_REGISTER_APP_ENTRY(game, 10, [] { return std::make_unique<GameEntry>(); })
