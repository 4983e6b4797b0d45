// Registers each mini-game as a runner entry ("--entry minigame_whack"), so that QA can play
// the games that nothing in the game opens, and the menu's games without the menu. The game
// starts as usual; on the first frame the mini-game menu is pushed over the title, and on the
// next the chosen game over the menu, with the practice state the menu's cell tap sets: the
// result's quit then lands on a fresh menu as it does in play.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "desktop/AppEntry.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "game/minigames/framework/MiniGameLauncher.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/games/cardmemory/MiniGameCardMemoryLayer.h"
#include "game/minigames/games/finddiff/MiniGameFindDiffScene.h"
#include "game/minigames/games/fishing/MiniGameFishingScene.h"
#include "game/minigames/games/rewardbox/MiniGameBoxScene.h"
#include "game/minigames/games/sorting/MiniGameSortingScene.h"
#include "game/minigames/games/whack/MiniGameWhackBooLayer.h"

namespace {

constexpr int kMenuGames = 4;       // ids 1..4 have a cell in the menu
constexpr int kRewardBoxCount = 3;  // the box screen's largest choice

struct MiniGameChoice {
    const char* name;
    int menuId;  // 0: no cell in the menu
    std::function<engine::Scene*()> makeScene;
};

class MiniGameEntry : public desktop::AppEntry {
public:
    explicit MiniGameEntry(MiniGameChoice choice) : choice_(std::move(choice)) {}

    bool start() override {
        game_ = desktop::createAppEntry("game");
        if (!game_ || !game_->start()) return false;
        MiniGameChoice choice = choice_;
        engine::MainThreadQueue::instance().post([choice] {
            engine::Scene* menu = MiniGameMainPage::scene(4, true);
            if (!menu) {
                engine::logError("runner: the mini-game menu could not be built");
                return;
            }
            engine::Director::instance().pushScene(menu);
            engine::MainThreadQueue::instance().post([choice] { openGame(choice); });
        });
        return true;
    }
    void didEnterBackground() override {
        if (game_) game_->didEnterBackground();
    }
    void willEnterForeground() override {
        if (game_) game_->willEnterForeground();
    }

private:
    // What the menu's cell tap and the instruction screen's start leave behind.
    static void openGame(const MiniGameChoice& choice) {
        isMiniGamePractice = true;
        getCoin = 0;
        if (choice.menuId >= 1 && choice.menuId <= kMenuGames) {
            globle_GameId = choice.menuId;
            targetScore = target[choice.menuId - 1];
        }
        engine::Scene* scene = choice.makeScene();
        if (!scene) {
            engine::logError("runner: the mini-game %s could not be built", choice.name);
            return;
        }
        engine::Director::instance().pushScene(scene);
    }

    MiniGameChoice choice_;
    std::unique_ptr<desktop::AppEntry> game_;
};

std::function<std::unique_ptr<desktop::AppEntry>()> entryFor(const MiniGameChoice& choice) {
    return [choice] { return std::make_unique<MiniGameEntry>(choice); };
}

}  // namespace

MORVANE_REGISTER_APP_ENTRY(minigame_jumpladder, -2, entryFor({"jumpladder", 1, [] { return createMiniGameScene(1); }}))
MORVANE_REGISTER_APP_ENTRY(minigame_jump, -2, entryFor({"jump", 2, [] { return createMiniGameScene(2); }}))
MORVANE_REGISTER_APP_ENTRY(minigame_birdfly, -2, entryFor({"birdfly", 3, [] { return createMiniGameScene(3); }}))
MORVANE_REGISTER_APP_ENTRY(minigame_breakout, -2, entryFor({"breakout", 4, [] { return createMiniGameScene(4); }}))
MORVANE_REGISTER_APP_ENTRY(minigame_whack, -2, entryFor({"whack", 0, &MiniGameWhackBooLayer::scene}))
MORVANE_REGISTER_APP_ENTRY(minigame_cardmemory, -2, entryFor({"cardmemory", 0, &MiniGameCardMemoryLayer::scene}))
MORVANE_REGISTER_APP_ENTRY(minigame_finddiff, -2, entryFor({"finddiff", 0, &MiniGameFindDiffScene::scene}))
MORVANE_REGISTER_APP_ENTRY(minigame_fishing, -2, entryFor({"fishing", 0, &MiniGameFishingScene::scene}))
MORVANE_REGISTER_APP_ENTRY(minigame_sorting, -2, entryFor({"sorting", 0, &MiniGameSortingScene::scene}))
MORVANE_REGISTER_APP_ENTRY(minigame_rewardbox, -2,
                           entryFor({"rewardbox", 0, [] { return MiniGameBoxScene::scene(kRewardBoxCount); }}))
