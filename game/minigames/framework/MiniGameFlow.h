// What the scored mini-games share around their play: the start and end overlays, and the
// end of play that stores a beaten high score and shows the result of the current mode.
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

class MiniGameCommomBgLayer;
class MiniGameCountDownFinishedDelegate;
class MiniGameTapLayerFinishedDelegate;
class MiniGameGameOverDelegate;

namespace MiniGameFlow {

// The background picture most scored games play on.
inline constexpr const char* kGameBackground = "MiniGames/UICommon/gamebg.png";

// A new scene holding `game` at `gameZ` and the picture `background` (none when null) at
// `backgroundZ`. Null (logged with `name`) when `game` is null or the scene cannot be made.
engine::Scene* sceneWithGame(engine::Node* game, const char* name, const char* background, int backgroundZ,
                             int gameZ);
// Adds the score and timer bar made by MiniGameCommomBgLayer::creatUILayer to `scene` at z 3;
// the bar, or null when it cannot be made.
MiniGameCommomBgLayer* addHud(engine::Scene* scene, bool showTimer, int seconds);

// Adds the 3-2-1-GO overlay to `parent` at z 10; false (logged) when it cannot be made.
bool addCountDown(engine::Node* parent, MiniGameCountDownFinishedDelegate* delegate);
// Adds the tap-to-start overlay to `parent` at z 10: its scene node, or with `bare` the
// overlay layer itself. False (logged) when it cannot be made.
bool addTapToStart(engine::Node* parent, MiniGameTapLayerFinishedDelegate* delegate, bool bare);
// Adds the game-over pop-up to `parent` at z 10; false (logged) when it cannot be made.
bool addGameOver(engine::Node* parent, MiniGameGameOverDelegate* delegate);

// The end of play after the pop-up's OK: stores `score` under `key` and flushes when it
// beats `highScore` (or equals it with `storeWhenEqual`), updating `highScore`; then adds the
// practice or unlock result overlay with `coins` to the running scene at z 10. Nothing is
// shown (logged) when there is no running scene.
void showResult(const char* key, int score, int& highScore, int coins, bool storeWhenEqual = false);

// showResult with the reward by the framework's rule for the full-score row `rewardGameId`
// (1 to 8). Returns the reward.
int finishGame(const char* key, int score, int& highScore, int rewardGameId, bool storeWhenEqual = false);

}  // namespace MiniGameFlow
