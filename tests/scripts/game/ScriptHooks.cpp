// Script-only ways into scenes the game does not reach yet from its own buttons: the
// stand-in operation, until the doors lead into real operations.
#include <string>
#include <vector>

#include "desktop/NativeCalls.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/operations/KM_StandInOperationScene.h"

namespace {

std::string openStandInOperation(const std::vector<std::string>& args) {
    if (!args.empty()) return "takes no arguments";
    engine::Scene* operation = KM_StandInOperationScene::scene();
    if (!operation) return "the stand-in operation could not be built";
    engine::Director::instance().replaceScene(operation);
    return {};
}

// The runner clears the table only when it shuts down, so a registration at static
// initialisation lasts the whole run.
const bool registered = (desktop::NativeCalls::instance().add("ScriptHooks.openStandInOperation",
                                                              openStandInOperation),
                         true);

}  // namespace
