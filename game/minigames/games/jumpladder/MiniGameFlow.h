// What the four menu games share around their play: the start and end overlays of the
// framework, the result overlay, and storing a beaten high score with the reward.
#pragma once

namespace engine {
class Node;
}

class MiniGameCountDownFinishedDelegate;
class MiniGameTapLayerFinishedDelegate;
class MiniGameGameOverDelegate;

namespace MiniGameFlow {

// Adds the 3-2-1-GO overlay to `parent` at z 10; false (logged) when it cannot be made.
bool addCountDown(engine::Node* parent, MiniGameCountDownFinishedDelegate* delegate);
// Adds the tap-to-start overlay to `parent` at z 10: its scene node, or with `bare` the
// overlay layer itself. False (logged) when it cannot be made.
bool addTapToStart(engine::Node* parent, MiniGameTapLayerFinishedDelegate* delegate, bool bare);
// Adds the game-over pop-up to `parent` at z 10; false (logged) when it cannot be made.
bool addGameOver(engine::Node* parent, MiniGameGameOverDelegate* delegate);

// The end of a game after the pop-up's OK: stores `score` under `key` and flushes when it
// beats `highScore` (or equals it with `storeWhenEqual`), updating `highScore`; works out the
// reward of the current game and adds the result overlay of the current mode to the running
// scene at z 10. Returns the reward.
int finishGame(const char* key, int score, int& highScore, bool storeWhenEqual);

}  // namespace MiniGameFlow
