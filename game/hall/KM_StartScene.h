// The title scene: the game's title, start (to the hall), the mini-game menu, the music
// switch and the promotion and privacy buttons.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/TQIAPScene.h"

// Only pointers to these four types appear here, so their names are enough. Code that calls their
// methods has to include their own headers, as the .cpp does.
class TQBgLayer;
class TQMoreAppsSprite;
class TQ3355kSprite;
class TQAddShortcutSprite;

// Built in two steps: create() runs init, which makes and fills the side layers, and scene() then
// puts them beside this object. After create() alone those layers belong to no scene and only the
// pending references hold them.
class KM_StartScene : public TQIAPScene {
public:
    static engine::Scene* scene();
    static KM_StartScene* create();

    // Fails only when the base init fails. A control that cannot be made is skipped and its
    // pointer stays null.
    bool init() override;

    void toStart(engine::Ref* sender);
    void toMini(engine::Ref* sender);
    void toMusic(engine::Ref* sender);
    void toMore(engine::Ref* sender);
    void open3355kClick();
    void openAddShortcutDiglog();
    void hideAddShortcutMenu(engine::Ref* sender);

    // Set by scene(), not by init, so it is null after a plain create() and also when the picture
    // could not be loaded.
    TQBgLayer* getBgLayer() const { return bgLayer; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::MenuItemImage* getStartItem() const { return startItem; }
    engine::MenuItemImage* getMiniItem() const { return miniItem; }
    engine::MenuItemImage* getMusicItem() const { return musicItem; }
    engine::MenuItem* getPrivacyItem() const { return privacyItem; }
    TQMoreAppsSprite* getMoreAppsSprite() const { return moreAppsSprite; }
    TQ3355kSprite* getPartnerSprite() const { return partnerSprite; }
    TQAddShortcutSprite* getShortcutSprite() const { return shortcutSprite; }
    engine::Layer* getTitleLayer() const { return titleLayer; }
    engine::Layer* getStartLayer() const { return startLayer; }
    engine::Layer* getMusicLayer() const { return musicLayer; }
    engine::Layer* getMiniGameLayer() const { return miniGameLayer; }

protected:
    // Not public, so outside code goes through create(); the friend template below is what may
    // call the constructor.
    KM_StartScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // Touches the pictures only. toMusic handles the sound and the stored setting.
    void setMusicPictures(bool musicOn);

    // Retained until the scene factory has added them; the scene owns them after that.
    engine::RefPtr<engine::Layer> pendingTitleLayer, pendingStartLayer, pendingMusicLayer,
        pendingMiniGameLayer;
    // These four point at the same layers as the pending references and remain the way to reach
    // them once scene() has cleared those.
    engine::WeakNodePtr<engine::Layer> titleLayer;
    engine::WeakNodePtr<engine::Layer> startLayer;
    engine::WeakNodePtr<engine::Layer> musicLayer;
    engine::WeakNodePtr<engine::Layer> miniGameLayer;

    // The cover background beside this layer in the scene (owned by the scene).
    engine::WeakNodePtr<TQBgLayer> bgLayer;
    // Owned by the tree.
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::MenuItemImage> startItem;
    engine::WeakNodePtr<engine::MenuItemImage> miniItem;
    engine::WeakNodePtr<engine::MenuItemImage> musicItem;
    // Each menu wraps the single item of the same name and is set only if that item was made.
    engine::WeakNodePtr<engine::Menu> startMenu;
    engine::WeakNodePtr<engine::Menu> miniMenu;
    engine::WeakNodePtr<engine::Menu> musicMenu;
    engine::WeakNodePtr<engine::MenuItem> privacyItem;
    engine::WeakNodePtr<TQMoreAppsSprite> moreAppsSprite;
    engine::WeakNodePtr<TQ3355kSprite> partnerSprite;
    engine::WeakNodePtr<TQAddShortcutSprite> shortcutSprite;
};
