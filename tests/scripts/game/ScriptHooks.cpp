// Script-only ways to set up what the game otherwise leaves to chance: the door the next
// hall asks for, which it draws from the wall clock.
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/NativeCalls.h"
#include "game/app/GameSharedService.h"

namespace {

// "ScriptHooks.requestDoor N": the next hall built chooses door N (1..4) once, as after a
// level-up; the hall itself refuses a door outside 1..4.
std::string requestDoor(const std::vector<std::string>& args) {
    if (args.size() != 1) return "takes the door number";
    char* end = nullptr;
    const long door = std::strtol(args[0].c_str(), &end, 10);
    if (end == args[0].c_str() || *end != '\0' || door < 1 || door > 4) return "the door must be 1..4";
    GameSharedService::getGameInstance()->setNewDoorIndex(static_cast<int>(door));
    return {};
}

// The runner clears the table only when it shuts down, so a registration at static
// initialisation lasts the whole run.
const bool registered =
    (desktop::NativeCalls::instance().add("ScriptHooks.requestDoor", requestDoor), true);

}  // namespace
