// The layout the free-coins and free-gems panels share: the modal frame with close
// placement B, a title, a message and a get button.
#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

struct UI_FreePanelPictures {
    const char* title;
    const char* message;
    float messageScale;
    float layoutScale;
};

// Parts of a built panel, owned by the node tree (null when a picture was missing).
struct UI_FreePanelContent {
    TQUI::TQPopLayer* popLayer = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* message = nullptr;
    engine::MenuItemImage* getItem = nullptr;
    engine::MenuItemImage* closeItem = nullptr;

    static constexpr const char* kPanel = "ui_tck_3.png";
    static constexpr const char* kGetNormal = "ui_fc_an_1.png";
    static constexpr const char* kGetPressed = "ui_fc_an_2.png";

    // Builds into `dialog`; false only when the modal frame cannot be made.
    static bool build(engine::Node* dialog, const UI_FreePanelPictures& pictures,
                      engine::MenuCallback onClose, engine::MenuCallback onGet,
                      UI_FreePanelContent& content);
};
