// What the two unlock tips share: the dimmed modal root, the board with its picture, action
// button and close button, the touch-down rule that shows the board at once, and the start
// of a mini-game in unlock mode.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/app/RewardedVideoRequest.h"

namespace engine {
class Layer;
class LayerColor;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

struct UI_UnlockTipBoardParams {
    std::string picture;        // shown on the board, its top edge at 72 % of the board
    std::string actionNormal;   // the action button's pictures
    std::string actionPressed;
    engine::MenuCallback onAction;
    engine::MenuCallback onClose;
};

// The parts of a built board; the node tree owns them (null when a picture is missing).
struct UI_UnlockTipBoard {
    TQUI::TQPopLayer* popLayer = nullptr;      // for the tip to add at z -1
    engine::WeakNodePtr<engine::LayerColor> blackLayer;  // inside the pop layer
    engine::WeakNodePtr<engine::Sprite> board;           // for the tip to add at z 1, at scale 0
    engine::WeakNodePtr<engine::Sprite> picture;
    engine::WeakNodePtr<engine::MenuItemImage> actionItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;

    static constexpr const char* kBoardPicture = "unlock/xiaobanzi1.png";
    static constexpr const char* kCloseNormal = "unlock/gb1.png";
    static constexpr const char* kClosePressed = "unlock/gb2.png";

    // Builds the pop layer (tap-to-close off) with its black layer fading in, and the board at
    // the centre of `design`. False (logged) when the pop layer, the board or its close button
    // cannot be made: a modal tip that could not be closed is never shown.
    static bool build(const engine::Size& design, const UI_UnlockTipBoardParams& params, UI_UnlockTipBoard& out);

    // A one-by-one listener at `tip`'s scene-graph priority that hands every touch to the
    // tip's own four handlers and swallows nothing (the pop layer below swallows).
    static void registerTouchListener(engine::Layer* tip);

    // The board's entry is cut short: it stands at full size 0.1 s later.
    static void showBoardAtOnce(engine::Sprite* board);
    // The first touch down (while `bgShown` is still false) shows the board at once.
    static void showBoardOnFirstTouch(bool& bgShown, engine::Sprite* board);

    // The video way: the host shows a rewarded video, and the analytics hear of it, unless
    // the tip's `request` is still waiting for the host (a second tap asks for nothing).
    static void startRewardedVideo(RewardedVideoRequest& request);

    // Pushes the instruction screen of the mini-game named by the mini-game globals, which
    // the caller has set for unlock mode, over the running scene.
    static void pushUnlockMiniGame();
};
