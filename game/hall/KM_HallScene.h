// The hall: four treatment doors, a patient who jumps in and asks for one of the open doors,
// and the top bar with the player's balances and level. Enter opens the door's tip scene.
#pragma once

#include <array>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/ui/TQIAPScene.h"

class KWBonusMenuItem;
class KWImageLabelSprite;
class KWImageLabelSpriteFormated;

class KM_HallScene : public TQIAPScene,
                     public UI_PurchaseCoinsDelegate,
                     public UI_PurchaseGemsDelegate,
                     public KWLevelUpDialogDelegate,
                     public UI_GameToolsResultDialogDelegate {
public:
    // A new scene with the hall layer first (z 0) and its sub-layers after it.
    static engine::Scene* scene();
    static KM_HallScene* create();
    ~KM_HallScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- building ---------------------------------------------------------------------------
    void uiInitSceneBG();
    // The enter and back buttons, then the balances, level panel and prices of the bar.
    void uiTopCoinBarInit();
    void initPeople(int patient);

    // --- the visit ----------------------------------------------------------------------------
    void peopleEnterScene();
    void peopleEnterSceneEndCallback();
    void initWord();
    void wordActionCallback();
    void wordZuiAction();
    void topbarRightBottonClickCallback(engine::Ref* sender);
    void peopleInDoorScene();
    void peopleInDoorSceneEndCallback();
    void topbarLeftBottonClickCallback(engine::Ref* sender);

    // --- daily bonus ---------------------------------------------------------------------------
    KWBonusMenuItem* addBonusButton(engine::Layer* layer);
    void showBonusLayer(engine::Ref* sender);

    // --- operations nothing calls --------------------------------------------------------------
    void bonusButtonRefresh();
    void toMore(engine::Ref* sender);
    void selectLevelAndPeopleCallback(engine::Ref* sender);

    // --- the top bar (balances, level price, its dialogs) --------------------------------------
    void updateMyCoinsLabel(engine::Ref* sender);
    void topbarByCoinsClickCallback(engine::Ref* sender);
    void topbarByGemsClickCallback(engine::Ref* sender);
    void topbarUpLevelClickCallback(engine::Ref* sender);
    // Shows the level arrow while the next level is affordable and the level is below 4.
    void applyLevelArrowRule(int coinsNow, int gemsNow);

    // --- dialog callbacks ------------------------------------------------------------------------
    void upLevelSuccess() override;
    void closeUpLevelDialog() override;
    void onPurchaseCoinsSucceeded() override;
    void onClosePurchaseCoins() override;
    void onPurchaseGemsSucceeded() override;
    void onClosePurchaseGems() override;
    void onAllToolsHavedUsed() override;

    // --- what tests and the bar look at ---------------------------------------------------------
    int getLevel() const { return level; }
    int getDoorIndex() const { return doorIndex; }
    int getPeopleIndex() const { return peopleIndex; }
    // The level as a door-table index: the stored level clamped to 1..4.
    int getTableLevel() const;
    engine::MenuItem* getEnterButton() const { return enterButton; }
    engine::MenuItem* getBackButton() const { return backButton; }
    engine::Sprite* getDoorSprite(int door) const;
    engine::Sprite* getDoorMarkSprite(int door) const;
    // Null once the door is open.
    engine::Sprite* getDoorLockSprite(int door) const;
    engine::Sprite* getDoorIcon(int door) const;
    engine::Sprite* getPeopleBody() const { return peopleBody; }
    engine::Sprite* getPeopleEye() const { return peopleEye; }
    engine::Sprite* getPeopleMouth() const { return peopleMouth; }
    engine::Sprite* getWordSprite() const { return wordSprite; }
    engine::Sprite* getEnterArrow() const { return enterArrow; }
    engine::Sprite* getLevelArrow() const { return levelArrow; }
    engine::Sprite* getAdBarSprite() const { return adBarSprite; }
    // Null once the button has left its menu (it removes itself after the tenth bonus).
    KWBonusMenuItem* getBonusButton() const;
    float getBlinkPause() const { return blinkPause; }
    engine::Layer* getBgLayer() const { return bgLayer; }
    engine::Layer* getTopbarLayer() const { return topbarLayer; }
    engine::Layer* getEnterLayer() const { return enterLayer; }
    engine::Layer* getPeopleLayer() const { return peopleLayer; }
    engine::Layer* getBonusMenuLayer() const { return bonusMenuLayer; }
    engine::Sprite* getBackgroundSprite() const { return backgroundSprite; }

protected:
    KM_HallScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    static constexpr int kSubLayerCount = 11;
    // Sub-layers in the order the scene adds them, with their z in the scene.
    static const std::array<int, kSubLayerCount> kSubLayerZ;

    // The balances, level panel and prices of the bar, below the enter and back buttons.
    void uiTopCoinBarPanelsInit(float hf);
    void chooseDoorAndPeople();
    void createArrows();
    void openDoorsOfLevel();

    engine::Size designSize;
    // Retained from the initialisation until the scene factory has added them; the scene
    // owns them after that and the raw pointers below stay valid for the hall's life.
    std::array<engine::RefPtr<engine::Layer>, kSubLayerCount> pendingSubLayers;
    std::array<engine::Layer*, kSubLayerCount> subLayers{};
    engine::WeakNodePtr<engine::Layer> bgLayer;
    engine::WeakNodePtr<engine::Layer> topbarLayer;
    engine::WeakNodePtr<engine::Layer> enterLayer;
    engine::WeakNodePtr<engine::Layer> peopleLayer;
    engine::WeakNodePtr<engine::Layer> bonusMenuLayer;

    // Every node below is owned by the tree; the pointers are non-owning.
    engine::WeakNodePtr<engine::Sprite> adBarSprite;
    engine::WeakNodePtr<engine::Sprite> backgroundSprite;
    int level = 0;
    int peopleIndex = 0;
    engine::WeakNodePtr<engine::MenuItem> enterButton;
    engine::WeakNodePtr<engine::MenuItem> backButton;
    std::array<engine::Sprite*, 4> doorSprites{};
    std::array<engine::Sprite*, 4> doorMarkSprites{};
    int doorIndex = 0;
    engine::WeakNodePtr<engine::Sprite> peopleBody;
    engine::WeakNodePtr<engine::Sprite> wordSprite;
    engine::WeakNodePtr<engine::Sprite> enterArrow;
    engine::WeakNodePtr<engine::Sprite> levelArrow;
    // Lock boards of doors 2, 3 and 4; null once removed.
    std::array<engine::Sprite*, 3> doorLockSprites{};
    std::array<engine::Sprite*, 4> doorIcons{};
    // Held, because the button removes itself from its menu after the tenth bonus; one
    // without a parent counts as gone.
    engine::RefPtr<KWBonusMenuItem> bonusButton;
    engine::WeakNodePtr<engine::Sprite> peopleEye;
    engine::WeakNodePtr<engine::Sprite> peopleMouth;
    float blinkPause = 0;
    bool leaving = false;  // set once enter or back has sent the hall away

    // The top bar's state.
    int coins = 0;
    int gems = 0;
    int nextLevelCoins = 0;
    int nextLevelGems = 0;
    engine::WeakNodePtr<engine::MenuItem> addCoinsButton;
    engine::WeakNodePtr<engine::MenuItem> addGemsButton;
    engine::WeakNodePtr<engine::MenuItem> levelUpButton;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> coinsLabel;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> gemsLabel;
    engine::WeakNodePtr<KWImageLabelSprite> levelLabel;
    engine::WeakNodePtr<engine::Sprite> coinsPanel;
    engine::WeakNodePtr<engine::Sprite> levelPanel;
    engine::WeakNodePtr<KWImageLabelSprite> costCoinsLabel;
    engine::WeakNodePtr<KWImageLabelSprite> costGemsLabel;
    engine::WeakNodePtr<engine::Sprite> levelTitleSprite;
    engine::WeakNodePtr<engine::Sprite> costGemIcon;
    engine::WeakNodePtr<engine::Sprite> costCoinIcon;
};
