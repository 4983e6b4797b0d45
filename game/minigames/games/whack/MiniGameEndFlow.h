// The end of play shared by the whack, sorting, card memory, find differences and fishing
// games: a beaten high score is stored, and the result overlay of the current mode shows.
#pragma once

namespace MiniGameEndFlow {

// Stores `score` under `key` (flushed) when it beats `highScore` strictly, updating
// `highScore`; then adds the practice or unlock result overlay with `coins` to the running
// scene at z 10. Nothing is shown (logged) when there is no running scene.
void finishGame(const char* key, int score, int& highScore, int coins);

// The reward by the framework's rule for the full-score row of `rewardGameId` (1 to 8).
int coinsFor(int rewardGameId, int score);

}  // namespace MiniGameEndFlow
