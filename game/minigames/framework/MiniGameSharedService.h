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
// Outcome of the last unlock-mode game: 0 nothing, 1 quit, 2 stage won, 50 tool won.
extern int miniGameUnlockState;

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
