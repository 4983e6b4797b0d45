// The add-shortcut prompt: the singleton that counts offers and owns the open pop-up, and the
// modal pop-up layer that asks the player to put the partner site on the home screen.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Scene;
class Sprite;
}  // namespace engine

namespace TQUI {
class TQPopLayer;
}

// Told by the pop-up when it wants to be closed.
class TQAddShortcutLayerDelegate {
public:
    virtual void onRemoveDialog() = 0;

protected:
    ~TQAddShortcutLayerDelegate() = default;
};

class TQAddShortcutLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TQAddShortcutLayer)
    TQAddShortcutLayer() = default;
    // A new scene holding a new prompt layer at z 0.
    static engine::Scene* scene();

    // Fails (logged) when the panel or one of its buttons cannot be made, so a prompt that
    // could never be closed is never shown.
    bool init() override;
    void onEnter() override;

    // Not retained; may stay null.
    void setDelegate(TQAddShortcutLayerDelegate* value) { delegate = value; }
    TQAddShortcutLayerDelegate* getDelegate() const { return delegate; }
    // Touches are taken by the pop layer and the two menus; nothing to set.
    void setTouchPriority(int) {}

    // Asks the delegate to close the prompt.
    void menuCloseCallback(engine::Ref* sender);
    // The player accepts: analytics, the host adds the shortcut, every add-to-home-screen
    // button shrinks away, the acceptance is stored, and the prompt closes.
    void menuDoneCallback(engine::Ref* sender);

    // --- what tests look at (owned by the node tree) --------------------------------------
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Menu* getCloseMenu() const { return closeMenu; }
    engine::Menu* getOkMenu() const { return okMenu; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::MenuItemImage* getOkItem() const { return okItem; }

private:
    engine::Size winSize;
    TQUI::TQPopLayer* popLayer = nullptr;
    engine::WeakNodePtr<engine::Menu> closeMenu;
    engine::WeakNodePtr<engine::Menu> okMenu;
    TQAddShortcutLayerDelegate* delegate = nullptr;  // not retained
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    engine::WeakNodePtr<engine::MenuItemImage> okItem;
};

class TQAddShortcut : public engine::Ref, public TQAddShortcutLayerDelegate {
public:
    // Created on first use; lives until the process ends.
    static TQAddShortcut* getInstance();

    // Main thread. One offer: ignored (and not counted) while a pop-up is open or once the
    // player has accepted; otherwise counted, and the pop-up is built on the next frame when
    // `force` is set or the count is a multiple of five.
    void showDialog(bool force);
    // Builds the pop-up on the overlay root, so it stays up across scene changes.
    void _showDialog(float dt);
    // The player has accepted the shortcut.
    bool hasShortcut();
    // Removes the open pop-up; the next offer may open a new one.
    void onRemoveDialog() override;
    // Puts `node` and all its descendants above everything else drawn or touched.
    void visitNode(engine::Node* node);

    // True while a pop-up hangs on the overlay root.
    bool isDialogShown() const;
    engine::Node* getDialogNode() const { return dialogNode.get(); }
    TQAddShortcutLayer* getDialogLayer() const { return dialogLayer; }

    static constexpr int kOfferPeriod = 5;

private:
    TQAddShortcut() = default;

    // Held so that a world torn down under it (tests, shutdown) leaves no dangling pointer;
    // the overlay root is its real owner.
    engine::RefPtr<engine::Node> dialogNode;
    engine::WeakNodePtr<TQAddShortcutLayer> dialogLayer;  // child of dialogNode
};
