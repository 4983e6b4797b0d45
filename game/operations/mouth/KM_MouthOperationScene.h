// The mouth operation behind door 3: a wax strip peels both moustache halves, a swab dabs the
// spot below the lip, a syringe filled from a bottle injects the lip three times and a tape,
// bought with gems, is laid on the lip; then the balloons, the congratulations and the book.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/KWTouchableSprite.h"
#include "game/ui/KWTouchableSpriteDelegate.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class MenuItemImage;
class ProgressTimer;
}  // namespace engine
class GameRefArray;
class UI_GameToolsResultDialog;

class KM_MouthOperationScene : public TQIAPScene,
                               public KWTouchableSpriteDelegate,
                               public KM_CommonTopToolBarDelegate,
                               public UI_CheerfulBalloonDelegate,
                               public UI_CongratulationsDelegate,
                               public UI_ToolPurchaseDelegate,
                               public UI_GameToolsResultDialogDelegate {
public:
    // The scene with the layer, its sub-layers and the operation-mode tool bar; the tools book
    // follows 0.01 s later. An empty scene (logged) when the layer cannot be built.
    static engine::Scene* scene();
    static KM_MouthOperationScene* create();
    ~KM_MouthOperationScene() override;

    bool init() override;
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void didStartMovingSprite(KWTouchableSprite* tool) override;
    void didMoveSprite(KWTouchableSprite* tool) override;
    void didEndMovingSprite(KWTouchableSprite* tool) override;
    void onToolBarClickAddCoins() override;
    void onToolBarClickSkipCoins() override;
    void onToolBarClickNextCoins() override;
    void onToolPurchaseSucceeded(int toolIndex) override;
    void onToolClosePurchaseCoins() override;
    void closeCongratulationsAlert() override;
    void okCongratulationsAlert() override;
    void CheerfulBalloonActionEnd() override;
    void onAllToolsHavedUsed() override;

    void initBody();
    void initShanKou();
    void initTool();
    void bookInit(float dt);

    void HomeShowPrompt(KWTouchableSprite* tool);
    void HomeChangePrompt();
    void replaceIconPicture(engine::Sprite* tool);
    void removeIconPicture();

    void setToolStatus(bool on, KWTouchableSprite* tool);
    void playToolAnimation(engine::Node* node);
    void afterMovetooTarget(KWTouchableSprite* tool);

    void moveHanMaoTie(KWTouchableSprite* tool);
    void hanMaoTieMoveEndCallBack(engine::Node* node);
    void hanMao1OkCallBack(engine::Node* node);
    void hanMao2OkCallBack(engine::Node* node);
    void moveYaoMian(KWTouchableSprite* tool);
    void yaoShuiYinFadeInCallBack(engine::Node* node);
    void yaoMianMoveOutSceneCallback(engine::Node* node);
    void yaoPingDispalyOk(engine::Node* node);
    void moveZhenGuan(KWTouchableSprite* tool);
    void toolMoveToTargetCallback(engine::Node* node);
    void zhenGuanMoveToYaoPingEndCallBack(engine::Node* node);
    void zhenGuanYaoShuiOkEndCallBack(engine::Node* node);
    void fengChunSchedule(float dt);
    void moveShaBu(KWTouchableSprite* tool);
    void toolMoveToDeskCallBack(engine::Node* node);
    void toolMoveOutScreenCallBack(engine::Node* node);
    void allToolsFinishedCallBack(float dt);

    // The tool index of `tool` (0 strip, 1 cotton, 2 syringe, 3 tape), -1 for anything else.
    int toolIndexOf(const engine::Node* tool) const;

    static constexpr int kToolCount = 4;
    static constexpr int kUnlockPriceGems = 100;
    static constexpr int kToolCoins[kToolCount] = {50, 50, 50, 150};

    // --- what tests and neighbours look at ---------------------------------------------------
    KWTouchableSprite* getTool(int index) const;
    engine::Sprite* getStripBoxSprite() const { return stripBoxSprite; }
    KWTouchableSprite* getPlungerSprite() const { return plungerSprite; }
    engine::Sprite* getBottleSprite() const { return bottleSprite; }
    engine::Sprite* getTargetMarker() const { return targetMarker; }
    engine::Sprite* getArrowPrompt() const { return arrowPrompt; }
    engine::Sprite* getPromptFinger() const { return promptFinger; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::Sprite* getLockSprite() const { return lockSprite; }
    engine::Sprite* getBackgroundPicture() const { return backgroundPicture; }
    engine::Sprite* getLipSprite() const { return lipSprite; }
    engine::Sprite* getLeftMoustacheSprite() const { return leftMoustacheSprite; }
    engine::Sprite* getRightMoustacheSprite() const { return rightMoustacheSprite; }
    engine::Sprite* getAntisepticSprite() const { return antisepticSprite; }
    engine::Sprite* getWoundSprite() const { return woundSprite; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    engine::Layer* getBalloonLayer() const { return balloonLayer; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    UI_GameToolsResultDialog* getToolsBook() const { return toolsBook; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }
    const engine::Vec2& getToolHome(int index) const { return toolHomes[size_t(index)]; }
    bool isToolDone(int index) const { return index >= 0 && index < kToolCount && toolDoneFlags[size_t(index)]; }
    int getSyringeStage() const { return syringeStage; }
    int getMoustacheIndex() const { return moustacheIndex; }
    int getLipInjectionCount() const { return lipInjectionCount; }
    bool isStepRunning() const { return stepRunning; }
    bool isFinished() const { return finished; }

protected:
    KM_MouthOperationScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // The marker's place on the tool layer and whether `tool` lies within half its width.
    bool reachesMarker(const engine::Node* tool) const;
    // A point of `from`'s own space carried into `to`'s space through world space.
    static engine::Vec2 carry(const engine::Node* from, const engine::Vec2& local, const engine::Node* to);
    static engine::Vec2 centreOf(const engine::Node* node);
    // Moves `node` under `newParent` at `z`, keeping its place on the screen.
    static void moveInto(engine::Node* node, engine::Node* newParent, int z);
    void showFinger(const engine::Vec2& from, const engine::Vec2& to, int z);
    void showSkip(bool show);
    bool tapsPlunger(engine::Touch* touch) const;
    void drawMedicine();
    void injectLip();

    engine::Size designSize;
    float layoutScale = 1.0f;
    int patientIndex = 1;

    // Created and held here until scene() hands them to the scene.
    OperationFrame::SubLayers heldLayers;
    engine::WeakNodePtr<engine::Layer> innerViewLayer;
    engine::WeakNodePtr<engine::Layer> toolLayer;
    engine::WeakNodePtr<engine::Layer> spareLayer;
    engine::WeakNodePtr<engine::Layer> adLayer;
    engine::WeakNodePtr<engine::Layer> tipLayer;
    engine::WeakNodePtr<engine::Layer> balloonLayer;

    // Owned by the node tree.
    engine::WeakNodePtr<engine::Sprite> adStrip;
    engine::WeakNodePtr<engine::Sprite> backgroundPicture;
    engine::WeakNodePtr<engine::Sprite> lipSprite;
    engine::WeakNodePtr<engine::Sprite> leftMoustacheSprite;
    engine::WeakNodePtr<engine::Sprite> rightMoustacheSprite;
    engine::WeakNodePtr<engine::Sprite> lipLineSprite;
    engine::WeakNodePtr<engine::Sprite> antisepticSprite;
    engine::WeakNodePtr<engine::Sprite> woundSprite;
    engine::WeakNodePtr<engine::Sprite> deskSprite;
    engine::WeakNodePtr<engine::Sprite> stripBoxSprite;
    engine::WeakNodePtr<KWTouchableSprite> stripTool;
    engine::WeakNodePtr<KWTouchableSprite> cottonTool;   // none once it has left
    engine::WeakNodePtr<KWTouchableSprite> syringeTool;  // none once it has left
    engine::WeakNodePtr<KWTouchableSprite> tapeTool;
    engine::WeakNodePtr<KWTouchableSprite> plungerSprite;
    engine::WeakNodePtr<engine::ProgressTimer> syringeLiquidBar;
    engine::WeakNodePtr<engine::Sprite> lockSprite;
    engine::WeakNodePtr<engine::Sprite> bottleSprite;
    engine::WeakNodePtr<engine::ProgressTimer> bottleLiquidBar;
    engine::WeakNodePtr<engine::Sprite> targetMarker;
    engine::WeakNodePtr<engine::Sprite> arrowPrompt;
    engine::WeakNodePtr<engine::Sprite> tipPicture;
    engine::WeakNodePtr<engine::Sprite> promptFinger;
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;      // child of the scene
    engine::WeakNodePtr<UI_GameToolsResultDialog> toolsBook;    // child of tipLayer
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;  // in its menu on adLayer

    engine::RefPtr<GameRefArray> toolRecords;
    std::vector<engine::Vec2> toolHomes;
    std::vector<bool> toolDoneFlags;
    std::vector<bool> toolPendingFlags;
    bool stepRunning = false;
    int syringeStage = 0;
    int lipInjectionCount = 0;
    int moustacheIndex = 0;
    bool finished = false;
    bool leaving = false;
};
