// The mini-game side's shared state: the singleton holding the prop record, and the globals
// through which the menu, the instruction screen, the games and the unlock tips hand over
// the current game, the mode and the target.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "game/minigames/framework/MiniGamePropInfo.h"

// Id of the current game: 1 jump ladder, 2 jump, 3 bird fly, 4 breakout; -1 before any.
extern int globle_GameId;
// True in practice mode (started from the menu), false in unlock mode.
extern bool isMiniGamePractice;
// The score that wins the current game.
extern int targetScore;
// Outcome of the last unlock-mode game, one of MiniGameUnlockOutcome.
extern int miniGameUnlockState;
// The values of miniGameUnlockState. The unlock tips reset it to kMiniGameUnlockNone once
// they have acted on a win.
enum MiniGameUnlockOutcome {
    kMiniGameUnlockNone = 0,
    kMiniGameUnlockQuit = 1,
    kMiniGameUnlockStageWon = 2,
    kMiniGameUnlockToolWon = 50,
};
// Practice targets by game id - 1.
extern int target[9];
// Player level each game asks for, by game id - 1 (read by nobody).
extern int needLevel[9];
// Gems won by the last practice game, handed from the result overlay to the next menu.
extern int getCoin;
// The score at or above which a game pays the full reward, by game id - 1.
extern const float MinigameFullCoinScores[8];

// Mini-game geometry is written in half-size units: 2 * v.
float dynamicValue(float v);

// createRandomInt for the games: uniform in [a, b]; a negative a draws from [0, b].
int miniGameRandomInt(int a, int b);

// The reward of `score` in game `gameId` (1 to 8): the full reward above the game's full
// score, else (int)(score * (max / full)) in single precision. 0 for a negative score and for
// an unknown id (logged).
int miniGameCoinsForScore(int gameId, int score);

class MiniGameSharedService : public engine::Ref {
public:
    // Created on first use; lives until the process ends.
    static MiniGameSharedService* getGameInstance();

    // The full reward of any game.
    int getMaxCoins() const { return 50; }

    MiniGamePropInfo* getPropInfoNode() const { return propInfo.get(); }
    // Holds `record` (may be null) in place of the previous one.
    void setPropInfoNode(MiniGamePropInfo* record) { propInfo = record; }

private:
    MiniGameSharedService() = default;

    engine::RefPtr<MiniGamePropInfo> propInfo;
};
