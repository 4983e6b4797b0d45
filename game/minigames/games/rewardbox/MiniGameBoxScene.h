// The reward box pop-up: one to three closed boxes on a panel; the tapped box opens and
// shows the prize (the prop record of the mini-game service) or a sorry picture.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

// A layer, despite its name; scene() builds the scene around it.
class MiniGameBoxScene : public MiniGameBaseLayer {
public:
    enum OpenState { kWaiting = 0, kMoving = 1, kOpening = 2, kShowing = 3, kDoneEnabled = 4, kLeaving = 5 };
    static constexpr int kFirstBoxTag = 10;

    // A scene holding a new box screen with `boxCount` boxes (below 1 counts as 1, above 3
    // as 3, logged). Null (logged) when the layer cannot be made.
    static engine::Scene* scene(int boxCount);
    ENGINE_CREATE_FUNC(MiniGameBoxScene)
    MiniGameBoxScene() = default;

    bool init() override;
    void update(float dt) override;

    void InitBox();
    void OpenBox(engine::Ref* sender);
    void DoneProcess(engine::Ref* sender);

    // --- state, read by the tests (nodes owned by the tree) --------------------------------
    MINIGAMEUI::MiniGamePopLayer* popLayer = nullptr;
    engine::WeakNodePtr<engine::Menu> doneMenu;
    engine::WeakNodePtr<engine::MenuItemImage> doneItem;
    engine::WeakNodePtr<engine::Menu> boxMenu;
    engine::WeakNodePtr<engine::Sprite> openedBox;
    int prizeBoxTag = kFirstBoxTag;
    bool isWon = false;
    engine::WeakNodePtr<engine::Sprite> boxBar;
    int openState = kWaiting;
    int stateFrames = 0;
    engine::Size barSize;
    std::vector<engine::MenuItemImage*> boxItems;  // children of boxMenu
    int boxCount = 1;
    engine::WeakNodePtr<engine::Sprite> prizeSprite;
    engine::WeakNodePtr<engine::Sprite> verdictSprite;

private:
    // Shows the verdict, the prize of a win (and records it), and fades the done button in.
    void showResult();
};
