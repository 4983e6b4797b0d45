// Registers the engine demo as the runner's fallback program.
#include <memory>

#include "desktop/AppEntry.h"
#include "desktop/NativeCalls.h"
#include "desktop/demo/DemoScenes.h"
#include "engine/director/Director.h"
#include "engine/scheduler/MainThreadQueue.h"

namespace demo {

namespace {

class DemoEntry : public desktop::AppEntry {
public:
    bool start() override {
        engine::Director& director = engine::Director::instance();
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        // As the host would: the video report arrives as a native and is handled next frame.
        desktop::NativeCalls::instance().add("PubShareService.didCompleteVideo", [](const std::vector<std::string>& args) {
            if (!args.empty()) return std::string("takes no arguments");
            engine::MainThreadQueue::instance().post([] { rewardVideoWatched(); });
            return std::string();
        });
        engine::Scene* home = HomeLayer::scene();
        if (!home) return false;
        director.runWithScene(home);
        return true;
    }

    std::string tourScript() const override {
        return "wait 1\n"
               "screenshot out/01-home.png\n"
               "tap-node tag=10\n"
               "wait 0.5\n"
               "screenshot out/02-detail.png\n"
               "key back\n"
               "wait 0.5\n";
    }
};

}  // namespace

}  // namespace demo

MORVANE_REGISTER_APP_ENTRY(demo, 0, [] { return std::make_unique<demo::DemoEntry>(); })
