// The screen between the hall and a treatment: the door's title and tip, back to the hall,
// and start, which opens the door's first scene after a short pause.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/TQIAPScene.h"

class KM_SelectLevelTipLayer : public TQIAPScene {
public:
    // Door 1 nose, 2 eye, 3 mouth, 4 face. Any other door builds a scene without door
    // pictures whose start opens nothing (logged); back still leads to the hall.
    static engine::Scene* scene(int door);
    static KM_SelectLevelTipLayer* create(int door);

    using TQIAPScene::init;
    virtual bool init(int door);
    void onEnter() override;

    void loadCB(float dt);
    void clickStart(engine::Ref* sender);
    void goStart(float dt);
    void goBack(engine::Ref* sender);
    void showAlert();

    int getDoor() const { return door; }
    engine::MenuItem* getStartButton() const { return startButton; }
    engine::MenuItem* getBackButton() const { return backButton; }
    engine::Sprite* getTipSprite() const { return tipSprite; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getTopBarSprite() const { return topBarSprite; }
    engine::Layer* getBackLayer() const { return backLayer; }
    engine::Layer* getStartLayer() const { return startLayer; }
    engine::Layer* getDialogLayer() const { return dialogLayer; }

    // The door's first scene, or null (logged) for a door outside 1..4.
    static engine::Scene* firstSceneOfDoor(int door);

protected:
    KM_SelectLevelTipLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    int door = 0;
    bool leaving = false;  // set once start or back has replaced the scene
    // Retained until the scene factory has added them; the scene owns them after that.
    engine::RefPtr<engine::Layer> pendingBackLayer, pendingStartLayer, pendingDialogLayer;
    engine::WeakNodePtr<engine::Layer> backLayer;
    engine::WeakNodePtr<engine::Layer> startLayer;
    engine::WeakNodePtr<engine::Layer> dialogLayer;
    // Owned by the tree.
    engine::WeakNodePtr<engine::MenuItem> startButton;
    engine::WeakNodePtr<engine::MenuItem> backButton;
    engine::WeakNodePtr<engine::Sprite> tipSprite;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::Sprite> topBarSprite;
};
