// The result panel of a game played to unlock a stage or a tool: success or failure against
// the target, with done on success and quit or restart on failure. No gems are credited.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameImageLabelSprite;

class MiniGameResultLayer : public engine::Layer {
public:
    // An empty scene node holding the overlay at z 0, for the game to add to the running
    // scene at z 10. Passed when `score` reaches targetScore.
    static engine::Node* scene(int score, int coins, int highScore);
    ENGINE_CREATE_FUNC(MiniGameResultLayer)
    bool init() override;

    void initResultLayer();
    // Records the unlock (a stage key, or the tool outcome) and pops the game.
    void Done(engine::Ref* sender);
    // Replaces the game with a new one of `gameId`, for the same target.
    void Restart(engine::Ref* sender);
    // Reports a quit and pops the game.
    void Quit(engine::Ref* sender);
    // Reached by nothing: the practice overlay's gem credit.
    void upLoadData();

    // --- what tests look at -----------------------------------------------------------------
    int getGameId() const { return gameId; }
    int getScore() const { return score; }
    int getCoins() const { return coins; }
    int getHighScore() const { return highScore; }
    bool isPassed() const { return passed; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Sprite* getVerdict() const { return verdict; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }
    MiniGameImageLabelSprite* getScoreLabel() const { return scoreLabel; }
    MiniGameImageLabelSprite* getTargetLabel() const { return targetLabel; }
    MiniGameImageLabelSprite* getHighScoreLabel() const { return highScoreLabel; }
    engine::MenuItemImage* getDoneItem() const { return doneItem; }
    engine::MenuItemImage* getQuitItem() const { return quitItem; }
    engine::MenuItemImage* getRestartItem() const { return restartItem; }

    MiniGameResultLayer() = default;

private:
    int gameId = 0;
    int score = 0;
    int coins = 0;
    int highScore = 0;
    bool passed = false;
    // One button acts; a second tap before the scene goes would pop what lies below.
    bool left = false;
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the overlay
    engine::WeakNodePtr<engine::Sprite> panel;                   // child of the pop layer
    engine::WeakNodePtr<engine::Sprite> verdict;
    engine::WeakNodePtr<engine::Menu> buttonMenu;
    engine::WeakNodePtr<MiniGameImageLabelSprite> scoreLabel;
    engine::WeakNodePtr<MiniGameImageLabelSprite> targetLabel;
    engine::WeakNodePtr<MiniGameImageLabelSprite> highScoreLabel;
    engine::WeakNodePtr<engine::MenuItemImage> doneItem;
    engine::WeakNodePtr<engine::MenuItemImage> quitItem;
    engine::WeakNodePtr<engine::MenuItemImage> restartItem;
};
