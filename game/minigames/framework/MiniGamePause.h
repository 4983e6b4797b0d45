// The pause scene pushed over a running game: the game below is frozen; close resumes it,
// restart builds a new game of the same kind, quit goes back to the mini-game menu.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class MiniGamePause : public MiniGameBaseLayer {
public:
    // A scene with the background at z 0, the pause layer at z 1 and its top bar at z 4.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGamePause)
    bool init() override;
    void update(float dt) override;

    // Close: the button sound, then the pop 0.5 s later.
    void closePause(engine::Ref* sender);
    void closePage(float dt);
    // Pops the pause and replaces the game with a new one of `gameId`.
    void Restart(engine::Ref* sender);
    // Pops the pause and the game; in practice a fresh menu takes the old one's place.
    void Quit(engine::Ref* sender);

    // --- what tests look at -----------------------------------------------------------------
    int getGameId() const { return gameId; }
    engine::Sprite* getTopBar() const { return topBar; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::MenuItemImage* getRestartItem() const { return restartItem; }
    engine::MenuItemImage* getQuitItem() const { return quitItem; }

    static constexpr float kCloseDelay = 0.5f;

    MiniGamePause();

private:
    engine::Size designSize;
    // Held until scene() has put it on the scene; then the scene owns it.
    engine::RefPtr<engine::Layer> uiLayer;
    int gameId;
    // Set by the first button that acts: a second one would pop what lies below the game.
    bool leaving = false;
    engine::WeakNodePtr<engine::Sprite> topBar;  // child of the top bar holder
    engine::WeakNodePtr<engine::Sprite> panel;   // child of the pause layer
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    engine::WeakNodePtr<engine::MenuItemImage> restartItem;
    engine::WeakNodePtr<engine::MenuItemImage> quitItem;
};
