// The face operation behind door 4: six tools treat the problem spots of the patient's face
// in a fixed order (needle, laser pen, ointment, acne needle, swab, and the locked beauty
// syringe with its medicine bottle), crediting each tool in the tools book.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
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
class Event;
class MenuItemImage;
class ProgressTimer;
class Touch;
}  // namespace engine
class GameRefArray;
class UI_GameToolsResultDialog;
class VLX_Element;

class KM_FacialSurgeryScene : public TQIAPScene,
                              public KWTouchableSpriteDelegate,
                              public KM_CommonTopToolBarDelegate,
                              public UI_CongratulationsDelegate,
                              public UI_ToolPurchaseDelegate,
                              public UI_CheerfulBalloonDelegate,
                              public UI_GameToolsResultDialogDelegate {
public:
    static constexpr int kToolCount = 6;
    static constexpr int kPromptSlots = 9;
    // Problem spots on bodyLayer, by tag.
    static constexpr int kPimpleTag = 5010;   // 5010..5012
    static constexpr int kMoleTag = 5020;     // 5020, 5021
    static constexpr int kCheekTag = 5030;    // 5030, 5031
    static constexpr int kBurnTag = 5040;     // mole tag + 20
    static constexpr int kAcneMarkTag = 5060; // pimple tag + 50
    static constexpr int kWrinkleTag = 5070;  // 5070..5074
    static constexpr int kPromptArrowTag = 5080;
    static constexpr int kSyringePrice = 140;

    // The scene of door 4: the cover background "ui_face.jpg", the scene layer and its six
    // sub-layers.
    static engine::Scene* scene();
    // Null when the initialisation fails.
    static KM_FacialSurgeryScene* create();
    ~KM_FacialSurgeryScene() override;

    bool init() override;
    void onEnter() override;

    void initBody();
    void initIll();
    void initTool();

    // The table's page switch after the acne needle: tools 0-3 leave, swab and syringe come in.
    void moveTool();
    void playSmokeEffect();
    void addJiGuangAnimation();
    void replaceIconPicture(KWTouchableSprite* tool);
    void removeIconPicture();
    void scheduleLaserSound(float dt);
    void playZhaYanAnimation(float dt);
    // The prompt arrows of a tool's stage; combinations without an arrow do nothing.
    void showPrompt(engine::Node* tool, int stage);
    void changePrompt(int slot);

    void setToolStatus(bool enable, KWTouchableSprite* tool);
    void playToolAnimation(KWTouchableSprite* tool);

    // --- drags and the steps --------------------------------------------------------------
    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;

    void moveNeedle(KWTouchableSprite* tool);
    void moveLaserPen(KWTouchableSprite* tool);
    void moveYaoGao(KWTouchableSprite* tool);
    void moveQuDou(KWTouchableSprite* tool);
    void moveMianQian(KWTouchableSprite* tool);
    void moveEmptyNeedle(KWTouchableSprite* tool);

    void afterMoveTool(engine::Node* node, KWTouchableSprite* tool);
    void afterMoveToolCallBack(engine::Node* node, KWTouchableSprite* tool);
    void afterMoveYao(engine::Node* node, VLX_Element* burn);
    void afterToolMoveToTarget(engine::Node* node, KWTouchableSprite* tool);

    void moveInMedicine();
    void removeSp(engine::Node* node);
    void setToolTouchEnable(engine::Node* node);

    // The lock, then the two plungers; the touch is always claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- the frame's listeners --------------------------------------------------------------
    void onToolBarClickAddCoins() override;
    void onToolBarClickSkipCoins() override;
    void onToolBarClickNextCoins() override;
    void okCongratulationsAlert() override;
    void closeCongratulationsAlert() override;
    void onToolPurchaseSucceeded(int toolIndex) override;
    void onToolClosePurchaseCoins() override;
    void CheerfulBalloonActionEnd() override;
    void onAllToolsHavedUsed() override;

    // --- what tests and the door look at --------------------------------------------------
    // Null outside 0..5.
    KWTouchableSprite* getTool(int index) const;
    engine::Vec2 getToolHome(int index) const;
    bool isToolDone(int index) const;
    int getToolUseCount(int index) const;
    engine::Layer* getBodyLayer() const { return bodyLayer; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    engine::Layer* getTipLayer() const { return tipLayer; }
    engine::Sprite* getFaceSprite() const { return faceSprite; }
    engine::Sprite* getExpressionSprite() const { return expressionSprite; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::Sprite* getLockSprite() const { return lockSprite; }
    engine::Sprite* getLaserBeam() const { return laserBeam; }
    engine::Sprite* getNeedlePlunger() const { return needlePlunger; }
    engine::Sprite* getSyringePlunger() const { return syringePlunger; }
    engine::Sprite* getBottleSprite() const { return bottleSprite; }
    engine::ProgressTimer* getToolFillBar() const { return toolFillBar; }
    // Null for an empty or out-of-range slot.
    engine::Sprite* getPromptArrow(int slot) const;
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    UI_GameToolsResultDialog* getToolsBook() const { return toolsBook; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }
    int getToolStage() const { return toolStage; }
    bool getMedicineDrawn() const { return medicineDrawn; }
    bool getFinished() const { return finished; }
    float getBlinkInterval() const { return blinkInterval; }

protected:
    KM_FacialSurgeryScene();
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // Drops the references taken on the sub-layers once scene() has added them.
    void releaseSubLayers();
    // Whether bodyLayer has no child `tag` or that child is fully transparent.
    bool isSpotGone(int tag) const;
    // The spot `tag` on bodyLayer when it is still to be treated and its box holds
    // `bodyPoint`.
    VLX_Element* spotHitAt(int tag, const engine::Vec2& bodyPoint) const;
    engine::Vec2 toolLayerToBody(const engine::Vec2& point) const;
    engine::Vec2 bodyToToolLayer(const engine::Vec2& point) const;
    int toolIndexOf(const engine::Node* tool) const;
    void setToolPicture(KWTouchableSprite* tool, const char* picture);
    void removeFillBarAndPlunger(engine::WeakNodePtr<engine::Sprite>& plunger);
    void runSkipButtonScale(float scale);
    bool syringeUnlocked() const;
    void tapNeedlePlunger(const engine::Vec2& needlePoint);
    void tapSyringePlunger(const engine::Vec2& syringePoint);

    // Node pointers are references into the scene's tree unless said otherwise.
    engine::WeakNodePtr<engine::Layer> bodyLayer;
    engine::WeakNodePtr<engine::Layer> tipLayer;
    engine::WeakNodePtr<engine::Layer> adLayer;
    engine::WeakNodePtr<engine::Layer> toolLayer;
    engine::WeakNodePtr<engine::Layer> bookLayer;
    engine::WeakNodePtr<engine::Layer> barLayer;
    engine::WeakNodePtr<engine::Sprite> adStrip;
    engine::Size designSize;
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;
    int bodyOffsetX = 0;
    int bodyOffsetY = 0;
    int patientIndex = 1;
    engine::WeakNodePtr<engine::Sprite> bodySprite;
    engine::WeakNodePtr<engine::Sprite> expressionSprite;
    engine::WeakNodePtr<engine::Sprite> faceSprite;
    engine::WeakNodePtr<engine::Sprite> hairSprite;
    engine::WeakNodePtr<engine::Sprite> capSprite;
    engine::WeakNodePtr<engine::Sprite> deskSprite;
    engine::WeakNodePtr<KWTouchableSprite> needleTool;
    engine::WeakNodePtr<engine::ProgressTimer> toolFillBar;
    engine::WeakNodePtr<engine::Sprite> needlePlunger;
    engine::WeakNodePtr<KWTouchableSprite> laserTool;
    engine::WeakNodePtr<engine::Sprite> laserBeam;
    engine::WeakNodePtr<KWTouchableSprite> ointmentTool;
    engine::WeakNodePtr<KWTouchableSprite> acneTool;
    engine::WeakNodePtr<KWTouchableSprite> swabTool;
    engine::WeakNodePtr<KWTouchableSprite> syringeTool;
    engine::WeakNodePtr<engine::Sprite> syringePlunger;
    engine::WeakNodePtr<engine::Sprite> bottleSprite;
    engine::WeakNodePtr<engine::Sprite> bottleCap;
    engine::WeakNodePtr<engine::ProgressTimer> bottleLiquidBar;
    std::vector<engine::Vec2> toolHomes;
    std::vector<bool> toolDoneFlags;
    std::vector<bool> toolActionFlags;
    std::vector<bool> firstPickFlags;
    // Held, so that an arrow whose carrier left the tree can still be emptied safely.
    std::array<engine::RefPtr<engine::Sprite>, kPromptSlots> promptArrows;
    int toolStage = 0;
    engine::WeakNodePtr<VLX_Element> currentSpot;
    unsigned laserSoundId = 0;
    bool medicineDrawn = false;
    engine::WeakNodePtr<VLX_Element> currentWrinkle;
    engine::WeakNodePtr<engine::Sprite> tipPicture;
    std::vector<int> toolUseCounts;
    bool wrinklePromptPending = true;
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;
    engine::RefPtr<GameRefArray> toolRecords;  // owned for the scene's whole life
    engine::WeakNodePtr<engine::Sprite> lockSprite;
    engine::WeakNodePtr<UI_GameToolsResultDialog> toolsBook;
    int wrinkleInjections = 0;
    bool syringeInUse = false;
    engine::Vec2 savedPoint;
    bool finished = false;
    float layoutScale = 1.0f;

    float blinkInterval = 3.0f;
    bool leaving = false;
    // References on the sub-layers from the initialisation until scene() has added them.
    OperationFrame::SubLayers heldSubLayers;
};
