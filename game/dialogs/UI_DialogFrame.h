// The frame every modal dialog builds in its initialisation: a pop layer that swallows
// touches, a black layer fading in, a panel growing from 0.3 to full size and a close
// button, plus the shared rules for opening dialogs and for their button sound.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class LayerColor;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

// Where the close button sits on the panel (panel coordinates, origin lower left).
enum class UI_ClosePlacement {
    None,  // no close button
    A,     // inside the top-right corner: (pw - cw * 0.55, ph - ch * 0.5)
    B,     // overhanging the top-right corner: (pw - cw * 0.45, ph - ch * 0.1)
};

struct UI_DialogFrameParams {
    std::string panelImage;  // empty: no panel
    UI_ClosePlacement closePlacement = UI_ClosePlacement::A;
    bool blackLayer = true;
    float fadeTime = 0.3f;        // black layer: opacity 0 -> blackOpacity
    uint8_t blackOpacity = 150;
    float growthTime = 0.2f;      // panel: scale startScale -> 1
    float startScale = 0.3f;
    engine::MenuCallback onClose;  // the close button's handler
};

// The parts of a built frame; all of them are owned by the node tree (null when skipped).
struct UI_DialogFrame {
    TQUI::TQPopLayer* popLayer = nullptr;      // child of the dialog at z 0
    engine::WeakNodePtr<engine::LayerColor> blackLayer;  // child of the pop layer
    engine::WeakNodePtr<engine::Sprite> panel;           // child of the pop layer, above the black layer
    engine::WeakNodePtr<engine::Menu> closeMenu;         // child of the panel at (0, 0)
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;

    static constexpr const char* kCloseNormal = "ui_gban_1.png";
    static constexpr const char* kClosePressed = "ui_gban_2.png";
    static constexpr const char* kButtonSound = "sub_button.mp3";

    // Builds the frame into `dialog` (steps 4 to 9 of every dialog's initialisation: the
    // caller has run its layer initialisation). False (logged) when the pop layer cannot be
    // made; a panel or close picture that cannot be loaded is logged and left out.
    static bool build(engine::Node* dialog, const UI_DialogFrameParams& params, UI_DialogFrame& frame);

    // The close button's centre for a panel of `panel` size and a button of `button` size.
    static engine::Vec2 closePosition(UI_ClosePlacement placement, const engine::Size& panel,
                                      const engine::Size& button);

    // A menu at (0, 0) of `panel` holding `item` (null item: nothing, null result).
    static engine::Menu* addMenuToPanel(engine::Node* panel, engine::MenuItem* item, int z = 0);

    // Adds a freshly created dialog to `parent`; a null dialog (its creation failed) or a
    // null parent is logged and nothing is added. Returns whether it was added.
    static bool open(engine::Node* parent, engine::Node* dialog, int z, int tag = engine::kInvalidTag);
    // Adds to the running scene; false without one.
    static bool openOnRunningScene(engine::Node* dialog, int z, int tag = engine::kInvalidTag);

    // The button sound every dialog button plays first.
    static void playButtonSound();
};
