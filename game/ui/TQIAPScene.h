// Base of the surgery game's screen layers: the back key (through TQKeyPadScence) and the
// shared privacy, gift (mini-game menu) and battery buttons.
#pragma once

#include "game/ui/TQKeyPadScence.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

// The buttons call back into this layer, so their parent must be this layer or lie inside it.
class TQIAPScene : public TQKeyPadScence {
public:
    ENGINE_CREATE_FUNC(TQIAPScene)
    TQIAPScene() = default;

    bool init() override;
    void onEnter() override;
    // Starts loading ahead what usually follows this scene.
    void onEnterTransitionDidFinish() override;

    // Asks the host to show its privacy-policy page.
    virtual void showPrivacyPolicy();
    // A "common/privacy.png" button in a menu of its own added to `parent` at z 0 (menu at
    // (0, 0)); returns the item for the caller to place, or null when it cannot be made.
    virtual engine::MenuItemImage* addPrivacyPolicyButton(engine::Node* parent);
    // A pulsing "common/ui_gift.png" button that opens the mini-game menu, in a menu added
    // to `layer` at z 0; stops all sound effects; returns the item (or null).
    virtual engine::MenuItemImage* addMiniGameButton(engine::Node* layer);
    // Stops all sound effects and pushes the mini-game menu with its prop record cleared.
    virtual void showMiniGames(engine::Ref* sender);
    // As the gift button, with "ui_battery_icon.png" opening the battery alert.
    virtual engine::MenuItemImage* addBatteryButton(engine::Node* layer);
    // Asks the host to show its battery-saver alert.
    virtual void showBatteryAlert(engine::Ref* sender);
};
