// Small building blocks shared by the mini-game overlays and pop-ups: pictures of the common
// folder, digit labels, buttons, the modal holder layer and the button sound.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

namespace MINIGAMEUI {
class MiniGamePopLayer;
}

namespace MiniGameScreenParts {

inline constexpr const char* kButtonSound = "button.wav";

// "button.wav", no loop, pitch 1, pan 0, gain 1.
void playButtonSound();
// Any sound effect with those same parameters.
void playSound(const char* name);

// A sprite of the common folder's `name` at `at` on `parent`; null (the sprite logs the
// missing picture) and nothing added when it cannot be loaded.
engine::Sprite* addPicture(engine::Node* parent, const char* name, const engine::Vec2& at, int z = 0);

// A button of the common folder's pictures (`disabled` may be null); null when the normal
// picture is missing.
engine::MenuItemImage* makeButton(const char* normal, const char* selected, const char* disabled,
                                  engine::Ref* target, engine::SEL_MenuHandler selector);
// A menu at (0, 0) on `parent` holding `item`; nothing for a null item.
engine::Menu* addMenuWith(engine::Node* parent, engine::MenuItemImage* item, int z = 0);

// A label with "0" to "9" mapped to the common folder's "<prefix><digit>.png".
MiniGameImageLabelSprite* makeDigitLabel(const char* prefix);
// Shows `value` with no space between glyphs, from image files.
void showNumber(MiniGameImageLabelSprite* label, int value, MiniGameImageLabelSpriteTextAlignment alignment);

// The modal holder of an overlay: created, tap-to-close off, fitted to the window from the
// bottom left and added to `owner`. Null (logged) when it cannot be made.
MINIGAMEUI::MiniGamePopLayer* addModalLayer(engine::Node* owner, int z = 0);

// Width and height of a node, or zero for null.
engine::Size sizeOf(const engine::Node* node);

}  // namespace MiniGameScreenParts
