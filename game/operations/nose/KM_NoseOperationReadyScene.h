// The nose preparation behind door 1: wipe, syringe, pen, cloth and lamp on the patient, one
// after another; after the lamp the scene fades into the nose operation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/KWTouchableSprite.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class FiniteTimeAction;
class MenuItemImage;
class ProgressTimer;
class Sprite;
class Touch;
class Event;
}  // namespace engine

// Runs the five steps as a chain. The wipe and the press on the plunger use the layer's own
// touches; the other four tools report drags through KWTouchableSpriteDelegate. A move handler
// checks whether a tool has reached its target, locks it and runs an action that ends in
// afterMoveTool. That leads to afterToolMoveToTarget, which marks the step done and opens the next
// tool.
class KM_NoseOperationReadyScene : public TQIAPScene,
                                   public KWTouchableSpriteDelegate,
                                   public KM_CommonTopToolBarDelegate,
                                   public UI_CongratulationsDelegate,
                                   public UI_ToolPurchaseDelegate,
                                   public UI_CheerfulBalloonDelegate {
public:
    // The values are both the order of the steps and the index into toolHomes and the flag lists,
    // so a new tool must go before kToolCount.
    enum ToolIndex { kWipe = 0, kNeedle = 1, kPen = 2, kCloth = 3, kLamp = 4, kToolCount = 5 };

    // The background, this layer and its six sub-layers.
    static engine::Scene* scene();
    // Null when the base initialisation fails.
    static KM_NoseOperationReadyScene* create();

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The three drag calls come from the syringe, pen, cloth and lamp; the wipe does not use them.
    void didStartMovingSprite(KWTouchableSprite* tool) override;
    void didMoveSprite(KWTouchableSprite* tool) override;
    void didEndMovingSprite(KWTouchableSprite* tool) override;
    // A preparation scene opens no dialog and its bar has no skip: none of these is called.
    void onToolBarClickAddCoins() override {}
    void onToolBarClickSkipCoins() override {}
    void onToolBarClickNextCoins() override {}
    void okCongratulationsAlert() override {}
    void closeCongratulationsAlert() override {}
    void onToolPurchaseSucceeded(int) override {}
    void onToolClosePurchaseCoins() override {}
    void CheerfulBalloonActionEnd() override {}

    void initBody();
    void initTool();
    void replaceIconPicture(engine::Node* tool);
    void removeIconPicture();
    // Kind 1: the blinking target marker; kind 2: the arrow on the syringe; the pen: the finger.
    void showPrompt(engine::Node* tool, int kind);
    // Removes the marker and the arrow, but not the finger.
    void changePrompt();
    void playZhaYanAnimation(float dt);
    void playJingKongAnimation();
    void updateLook();
    void playBiYanAnimation();
    void moveNeedle(KWTouchableSprite* tool);
    void movePen(KWTouchableSprite* tool);
    void moveCloth(KWTouchableSprite* tool);
    void moveLamp(KWTouchableSprite* tool);
    // Runs after a tool's motion on the patient, while afterToolMoveToTarget closes the step. For
    // the syringe and the pen the first comes twice before the step is over.
    void afterMoveTool(engine::Node* node);
    void afterToolMoveToTarget(engine::Node* node);
    void setToolStatus(bool on, KWTouchableSprite* tool);
    void playToolAnimation(engine::Sprite* tool);
    // Takes a node off the screen; for the wipe's copy it also clears wipeCopyFalling and turns
    // the layer's touches back on.
    void removeSp(engine::Node* node);
    void setSpriteVisibleTrue();

    // --- what tests look at --------------------------------------------------------------------
    engine::Sprite* getWipeTool() const { return wipeTool; }
    engine::Sprite* getWipeCopy() const { return wipeCopy; }
    // Covers tools 1 to 4 only and gives null for kWipe; getWipeTool returns that one.
    KWTouchableSprite* getTool(int index) const;
    engine::Vec2 getToolHome(int index) const;
    bool isToolDone(int index) const;
    engine::Sprite* getFaceSprite() const { return faceSprite; }
    engine::Sprite* getExpressionSprite() const { return expressionSprite; }
    engine::ProgressTimer* getCutLineBar() const { return cutLineBar; }
    engine::Sprite* getProblemMark() const { return problemMark; }
    engine::Sprite* getTargetMarker() const { return targetMarker; }
    engine::Sprite* getArrowPrompt() const { return arrowPrompt; }
    engine::Sprite* getFingerPrompt() const { return fingerPrompt; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::Sprite* getNeedlePlunger() const { return needlePlunger; }
    engine::ProgressTimer* getNeedleLiquid() const { return needleLiquid; }
    int getNeedleStage() const { return needleStage; }
    int getPenDrawing() const { return penDrawing; }
    bool isWipeRunning() const { return wipeRunning; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    engine::Layer* getBodyLayer() const { return bodyLayer; }
    float getBlinkInterval() const { return blinkInterval; }

protected:
    KM_NoseOperationReadyScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using TQIAPScene::init;

    engine::Sprite* addPatientPart(const char* picture, float x, float y);
    KWTouchableSprite* makeTool(const char* picture);
    void scheduleBlinking();
    // The second argument may be null; otherwise it runs after the last frame.
    void runExpression(const std::vector<std::string>& frames, engine::FiniteTimeAction* then);
    void startWipe(const engine::Vec2& faceCentre);
    void dropWipeCopy();
    void setLampLock(bool locked);
    void removeNeedleParts();

    // Siblings of this layer in the scene; held here only until scene() adds them.
    engine::WeakNodePtr<engine::Layer> bodyLayer;
    // Holds the tools, the wipe's copy, the problem mark, the marker and the finger. The face and
    // the cut line are in bodyLayer, so hit tests between the two need a converted point.
    engine::WeakNodePtr<engine::Layer> toolLayer;
    engine::WeakNodePtr<engine::Layer> buttonLayer;
    engine::WeakNodePtr<engine::Layer> adLayer;
    engine::WeakNodePtr<engine::Layer> barLayer;
    engine::WeakNodePtr<engine::Layer> spareLayer;
    OperationFrame::SubLayers pendingLayers;

    engine::Size designSize;
    float layoutScale = 1.0f;
    // Added to the x positions of the patient's parts: 64 on a tablet, otherwise 0.
    int tabletOffsetX = 0;
    // Added to the y positions of the patient's parts before scaling.
    int bodyOffsetY = 50;
    int patientIndex = 1;
    float blinkInterval = 3;
    engine::WeakNodePtr<engine::Sprite> adStrip;
    engine::WeakNodePtr<engine::Sprite> faceSprite;
    engine::WeakNodePtr<engine::Sprite> expressionSprite;
    // Its percentage is the pen's progress; at 100 the stroke is over.
    engine::WeakNodePtr<engine::ProgressTimer> cutLineBar;
    engine::WeakNodePtr<engine::Sprite> problemMark;
    engine::WeakNodePtr<engine::Sprite> deskSprite;
    engine::WeakNodePtr<engine::Sprite> wipeTool;
    // Null when no wipe is being dragged, running or falling; a new copy is made only then.
    engine::WeakNodePtr<engine::Sprite> wipeCopy;
    engine::WeakNodePtr<KWTouchableSprite> needleTool;
    engine::WeakNodePtr<KWTouchableSprite> penTool;
    engine::WeakNodePtr<KWTouchableSprite> clothTool;
    engine::WeakNodePtr<KWTouchableSprite> lampTool;
    // The liquid and the plunger are parts of the picked-up syringe and are removed when it is put
    // back or its step ends.
    engine::WeakNodePtr<engine::ProgressTimer> needleLiquid;
    engine::WeakNodePtr<engine::Sprite> needlePlunger;
    // Resting places of the tools in toolLayer, indexed by ToolIndex.
    std::vector<engine::Vec2> toolHomes;
    // Set once as a step ends and not cleared again in this scene.
    std::vector<bool> toolDoneFlags;
    // Used for two tools: for the syringe it means the plunger was pressed, for the pen that it
    // lies on the cut line.
    std::vector<bool> toolInUseFlags;
    std::vector<bool> promptPendingFlags;
    // Serves as a hint and as the hit area for the syringe and the pen; without it neither can be
    // set on the face.
    engine::WeakNodePtr<engine::Sprite> targetMarker;
    engine::WeakNodePtr<engine::Sprite> arrowPrompt;
    engine::WeakNodePtr<engine::Sprite> fingerPrompt;
    engine::WeakNodePtr<engine::Sprite> tipPicture;
    // 0 until the syringe reaches the marker, 1 while it is set on the mark, 2 from the press on
    // the plunger on.
    int needleStage = 0;
    engine::Vec2 needleLiftPoint;  // where the syringe was set on the mark, and lifts back to
    // 0 until the pen has been lined up with the top of the cut line, then 1; it is not set back.
    int penDrawing = 0;
    // Lowest y the pen has reached in the current drag, in the space of the pen's parent.
    float penLastCoord = 0;
    // Where the stroke begins; the distance from here down to penLastCoord gives the percentage.
    engine::Vec2 lineStartPoint;
    // True from the moment the copy enters the zone until its wiping motion ends; the fall that
    // follows is covered by the disabled touches.
    bool wipeRunning = false;
    bool wipeCopyFalling = false;  // a released copy on its way off the screen
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;  // child of barLayer
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;
};
