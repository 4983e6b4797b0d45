// The eye preparation behind door 2: wipe, syringe, pen, cloth and lamp on the patient, in that
// order; after the lamp the eye operation takes over at once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/KWTouchableSprite.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class Event;
class MenuItemImage;
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace engine

class KM_EyeOperationReadyScene : public TQIAPScene,
                                  public KWTouchableSpriteDelegate,
                                  public KM_CommonTopToolBarDelegate,
                                  public UI_CongratulationsDelegate,
                                  public UI_ToolPurchaseDelegate,
                                  public UI_CheerfulBalloonDelegate {
public:
    enum ToolIndex { kWipe = 0, kNeedle = 1, kPen = 2, kCloth = 3, kLamp = 4, kToolCount = 5 };

    // The cover background "ui_nose.jpg", the scene layer and its six sub-layers.
    static engine::Scene* scene();
    // Null when the base initialisation fails.
    static KM_EyeOperationReadyScene* create();
    ~KM_EyeOperationReadyScene() override;

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;
    // Nothing reaches these in a preparation scene: it has no skip button and opens no dialog.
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
    void replaceIconPicture(engine::Sprite* tool);
    void removeIconPicture();
    // kind 1: the target marker; kind 2: the arrow on the syringe; the pen: the finger.
    void showPrompt(engine::Node* tool, int kind);
    void changePrompt();
    void playZhaYanAnimation(float ignored);
    void playBiYanAnimation();
    void moveNeedle(KWTouchableSprite* tool);
    void movePen(KWTouchableSprite* tool);
    void moveCloth(KWTouchableSprite* tool);
    void moveLamp(KWTouchableSprite* tool);
    void afterMoveTool(engine::Node* node);
    void afterToolMoveToTarget(engine::Node* node);
    void setToolStatus(bool on, KWTouchableSprite* tool);
    void playToolAnimation(engine::Node* tool);
    void removeSp(engine::Node* node);
    void setSpriteVisibleTrue();

    // --- what the tests look at -----------------------------------------------------------------
    engine::Sprite* getWipeTool() const { return wipeTool; }
    engine::Sprite* getWipeCopy() const { return wipeCopy; }
    KWTouchableSprite* getTool(int index) const;
    engine::Vec2 getToolHome(int index) const;
    bool isToolDone(int index) const;
    bool isToolInUse(int index) const;
    bool isWipeRunning() const { return wipeRunning; }
    int getNeedleStage() const { return needleStage; }
    int getPenDrawing() const { return penDrawing; }
    float getBlinkInterval() const { return blinkInterval; }
    bool isBlinking() const;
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
    engine::Sprite* getAdStrip() const { return adStrip; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    engine::Layer* getBodyLayer() const { return bodyLayer; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }

protected:
    KM_EyeOperationReadyScene();
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using engine::Layer::init;
    // A patient part's design point on the body layer.
    engine::Vec2 bodyPoint(float x, float y) const;
    engine::Sprite* addBodyPart(const std::string& file, float x, float y);
    void removeNeedleParts();
    void startBlinking();

    engine::WeakNodePtr<engine::Layer> bodyLayer;  // the sub-layers: owned by the scene once added
    engine::WeakNodePtr<engine::Layer> toolLayer;
    engine::WeakNodePtr<engine::Layer> buttonLayer;
    engine::WeakNodePtr<engine::Layer> adLayer;
    engine::WeakNodePtr<engine::Layer> barLayer;
    engine::WeakNodePtr<engine::Layer> spareLayer;
    // Held until scene() has added them to the scene.
    OperationFrame::SubLayers subLayers;

    engine::Size designSize;
    float layoutScale = 1.0f;
    int tabletOffsetX = 0;
    int bodyOffsetY = 50;
    int patientIndex = 1;
    float blinkInterval = 3;

    engine::WeakNodePtr<engine::Sprite> adStrip;  // every node below is owned by the tree
    engine::WeakNodePtr<engine::Sprite> faceSprite;
    engine::WeakNodePtr<engine::Sprite> expressionSprite;
    engine::WeakNodePtr<engine::ProgressTimer> cutLineBar;
    engine::WeakNodePtr<engine::Sprite> problemMark;
    engine::WeakNodePtr<engine::Sprite> deskSprite;
    engine::WeakNodePtr<engine::Sprite> wipeTool;
    engine::WeakNodePtr<engine::Sprite> wipeCopy;
    engine::WeakNodePtr<KWTouchableSprite> needleTool;
    engine::WeakNodePtr<KWTouchableSprite> penTool;
    engine::WeakNodePtr<KWTouchableSprite> clothTool;
    engine::WeakNodePtr<KWTouchableSprite> lampTool;
    engine::WeakNodePtr<engine::ProgressTimer> needleLiquid;
    engine::WeakNodePtr<engine::Sprite> needlePlunger;
    engine::WeakNodePtr<engine::Sprite> targetMarker;
    engine::WeakNodePtr<engine::Sprite> arrowPrompt;
    engine::WeakNodePtr<engine::Sprite> fingerPrompt;
    engine::WeakNodePtr<engine::Sprite> tipPicture;
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;

    std::vector<engine::Vec2> toolHomes;
    std::vector<bool> toolDoneFlags;
    std::vector<bool> toolInUseFlags;
    std::vector<bool> promptPendingFlags;
    int needleStage = 0;
    // True once the syringe has finished its slide onto the mark: only then can the plunger
    // be pressed, so the slide and the stroke never run on the syringe at once.
    bool needleOnMark = false;
    int penDrawing = 0;
    float penLastCoord = 0;
    engine::Vec2 lineStartPoint;
    bool wipeRunning = false;
};
