// Builds the scene of a mini-game by its id, for the screens that start or restart a game.
#pragma once

namespace engine {
class Scene;
}

// The new scene of game `gameId` (1 jump ladder, 2 jump, 3 bird fly, 4 breakout); null for
// any other id or a game that is not part of this build (logged).
engine::Scene* createMiniGameScene(int gameId);
// True when createMiniGameScene can build game `gameId` in this build.
bool miniGameExists(int gameId);
