// Mini-game scenes by id. A game joins the build as soon as its header is in the tree.
#include "game/minigames/framework/MiniGameLauncher.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#if __has_include("game/minigames/games/jumpladder/MiniGameJumpLadderScene.h")
#include "game/minigames/games/jumpladder/MiniGameJumpLadderScene.h"
// Turns a game id into that game's scene, for the games whose headers are found at compile time.
// Each block that finds a header includes it and defines a macro, and the same macros steer both
// miniGameExists and createMiniGameScene, which keeps their answers in step. Adding a game takes a
// block here and a case in both switches.
#define MINIGAME_HAS_JUMPLADDER 1
#endif
#if __has_include("game/minigames/games/jump/MiniGameJumpScene.h")
#include "game/minigames/games/jump/MiniGameJumpScene.h"
#define MINIGAME_HAS_JUMP 1
#endif
#if __has_include("game/minigames/games/birdfly/MiniGameBirdFlyScene.h")
#include "game/minigames/games/birdfly/MiniGameBirdFlyScene.h"
#define MINIGAME_HAS_BIRDFLY 1
#endif
#if __has_include("game/minigames/games/breakout/MiniGameBreakOutScene.h")
#include "game/minigames/games/breakout/MiniGameBreakOutScene.h"
#define MINIGAME_HAS_BREAKOUT 1
#endif

namespace {

// With all four headers present nothing calls this function, hence maybe_unused, which prevents a
// warning in a full build.
[[maybe_unused]] engine::Scene* notBuilt(int gameId, const char* name) {
    engine::logWarning("createMiniGameScene: game %d (%s) is not part of this build", gameId, name);
    return nullptr;
}

}  // namespace

bool miniGameExists(int gameId) {
    // The case labels that are compiled in share one return: if only the jump header is found, 2
    // gives true and 1, 3 and 4 reach the default.
    switch (gameId) {
#ifdef MINIGAME_HAS_JUMPLADDER
        case 1:
#endif
#ifdef MINIGAME_HAS_JUMP
        case 2:
#endif
#ifdef MINIGAME_HAS_BIRDFLY
        case 3:
#endif
#ifdef MINIGAME_HAS_BREAKOUT
        case 4:
#endif
            return true;
        default:
            return false;
    }
}

engine::Scene* createMiniGameScene(int gameId) {
    switch (gameId) {
        // The case labels stay outside the #ifdef, so a known game left out of the build is logged
        // by name instead of being reported as an unknown id.
        case 1:
#ifdef MINIGAME_HAS_JUMPLADDER
            return MiniGameJumpLadderScene::scene();
#else
            return notBuilt(gameId, "MiniGameJumpLadderScene");
#endif
        case 2:
#ifdef MINIGAME_HAS_JUMP
            return MiniGameJumpScene::scene();
#else
            return notBuilt(gameId, "MiniGameJumpScene");
#endif
        case 3:
#ifdef MINIGAME_HAS_BIRDFLY
            return MiniGameBirdFlyScene::scene();
#else
            return notBuilt(gameId, "MiniGameBirdFlyScene");
#endif
        case 4:
#ifdef MINIGAME_HAS_BREAKOUT
            return MiniGameBreakOutScene::scene();
#else
            return notBuilt(gameId, "MiniGameBreakOutScene");
#endif
        default:
            engine::logWarning("createMiniGameScene: no game has id %d", gameId);
            return nullptr;
    }
}
