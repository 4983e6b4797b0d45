// The instruction screen between choosing a mini-game and playing it: a top bar with the
// game's name and a start button, and the game's instructions. In unlock mode a patient's
// portrait slides in with a bubble naming the prize and the target score. Start replaces
// the screen with the game.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"

namespace engine {
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class MiniGameImageLabelSprite;

class MiniGameReminder : public MiniGameBaseLayer {
public:
    // A new scene for the current game (`globle_GameId`; the int is not read).
    static engine::Scene* scene(int unused);

    ENGINE_CREATE_FUNC(MiniGameReminder)
    MiniGameReminder() = default;
    bool init() override;
    void update(float dt) override;

    // Builds the pictures for `gameId` in the current mode.
    void initReminderLayer();
    // The start button: 0.5 s later the game replaces this screen. Further presses before
    // then start nothing more.
    void closeReminder(engine::Ref* sender);
    void closeScene(float dt);

    engine::Layer* getUiLayer() const { return uiLayer.get(); }
    engine::Sprite* getPortrait() const { return portrait; }
    engine::Sprite* getBubble() const { return bubble; }
    engine::Sprite* getBubbleText() const { return bubbleText; }
    MiniGameImageLabelSprite* getTargetLabel() const { return targetLabel; }
    engine::Sprite* getInstructions() const { return instructions; }

    int gameId = -1;

private:
    engine::Size designSize;
    // Holder of every picture; on the scene at z 4 next to the screen.
    engine::RefPtr<engine::Layer> uiLayer;
    bool startPending = false;
    // Nodes of the tree, which owns them.
    engine::WeakNodePtr<engine::Sprite> instructions;
    engine::WeakNodePtr<engine::Sprite> portrait;
    engine::WeakNodePtr<engine::Sprite> bubble;
    engine::WeakNodePtr<engine::Sprite> bubbleText;
    engine::WeakNodePtr<MiniGameImageLabelSprite> targetLabel;
};
