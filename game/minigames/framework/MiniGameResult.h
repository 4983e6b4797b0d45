// The result panel of a practice game: score, high score and gems won; its quit button,
// usable after a short delay, credits the gems and returns to a fresh mini-game menu.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

class MiniGameImageLabelSprite;

class MiniGameResult : public engine::Layer {
public:
    // An empty scene node holding the overlay at z 0, for the game to add to the running
    // scene at z 10.
    static engine::Node* scene(int score, int coins, int highScore);
    ENGINE_CREATE_FUNC(MiniGameResult)
    bool init() override;
    // Counts frames; the buttons act from the 32nd on.
    void update(float dt) override;

    void initResultLayer();
    // Adds `coins` to "My_Gems" (flushed) and hands them to the next menu through getCoin.
    void upLoadData();
    // The quit button: credits once, pops the game and puts a fresh menu in the old one's place.
    void Quit(engine::Ref* sender);
    // Reached by no button: credit, then a new game of `gameId` in place of this one.
    void Restart(engine::Ref* sender);
    // Reached by no button: the coins go to "CURRENT_MINI_GETCOINS" instead, two scenes are
    // popped and "LEVELUP_IN_MINIGAME" is posted.
    void QuitAndLevelUp(engine::Ref* sender);
    // Reached by nothing: a growing, fading game-over picture on a darkening layer.
    void initGameOver();

    // --- what tests look at -----------------------------------------------------------------
    int getGameId() const { return gameId; }
    int getScore() const { return score; }
    int getCoins() const { return coins; }
    int getHighScore() const { return highScore; }
    int getQuitReady() const { return quitReady; }
    int getFrameCounter() const { return frameCounter; }
    MINIGAMEUI::MiniGamePopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    MiniGameImageLabelSprite* getScoreLabel() const { return scoreLabel; }
    MiniGameImageLabelSprite* getCoinsLabel() const { return coinsLabel; }
    MiniGameImageLabelSprite* getHighScoreLabel() const { return highScoreLabel; }
    engine::MenuItemImage* getQuitItem() const { return quitItem; }

    MiniGameResult() = default;

private:
    // Past the readiness delay.
    bool isReady() const { return quitReady == 1 && frameCounter > 30; }

    engine::WeakNodePtr<engine::Sprite> gameOverSprite;  // child of the pop layer, once initGameOver ran
    int gameId = 0;
    int score = 0;
    int coins = 0;
    int highScore = 0;
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;  // child of the overlay
    engine::WeakNodePtr<MiniGameImageLabelSprite> scoreLabel;
    engine::WeakNodePtr<MiniGameImageLabelSprite> coinsLabel;
    engine::WeakNodePtr<MiniGameImageLabelSprite> highScoreLabel;
    int quitReady = 0;
    int frameCounter = 0;
    // The gems are credited once, however many taps arrive before the scene goes.
    bool left = false;
    engine::WeakNodePtr<engine::Sprite> panel;  // child of the pop layer
    engine::WeakNodePtr<engine::MenuItemImage> quitItem;
};
