// The mouth preparation behind door 3: wipe, syringe, pen, towel and lamp on the patient's
// lower face, in this order; after the lamp the mouth operation fades in.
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
// Pointers and weak pointers to these two are all this header names, so forward declarations do;
// code that calls their methods needs the full headers.
class MenuItemImage;
class ProgressTimer;
}  // namespace engine

// The scene is its own delegate for the draggable tools, the top bar and the dialogs, so their
// callbacks arrive as overrides on this one object. Progress through the steps is kept in plain
// members: the flag vectors, needleStage, penDrawing and wipeRunning. The pictures hang in the
// node tree and are reached through weak pointers.
class KM_MouthOperationReadyScene : public TQIAPScene,
                                    public KWTouchableSpriteDelegate,
                                    public KM_CommonTopToolBarDelegate,
                                    public UI_CongratulationsDelegate,
                                    public UI_ToolPurchaseDelegate,
                                    public UI_CheerfulBalloonDelegate {
public:
    // The cover background "ui_nose.jpg", the layer and its six sub-layers. An empty scene
    // with the background only (logged) when the layer cannot be built.
    static engine::Scene* scene();
    static KM_MouthOperationReadyScene* create();

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The drag callbacks take a KWTouchableSprite, so tool 0, a plain sprite, cannot arrive
    // through them. That leaves tools 1 to 4, which is why there are four per-tool move methods
    // below and none for the wipe.
    void didStartMovingSprite(KWTouchableSprite* tool) override;
    void didMoveSprite(KWTouchableSprite* tool) override;
    void didEndMovingSprite(KWTouchableSprite* tool) override;
    // Nothing in this scene calls these: no dialog is opened and the bar has no skip button.
    void onToolBarClickAddCoins() override {}
    void onToolBarClickSkipCoins() override {}
    void onToolBarClickNextCoins() override {}
    void okCongratulationsAlert() override {}
    void closeCongratulationsAlert() override {}
    void onToolPurchaseSucceeded(int) override {}
    void onToolClosePurchaseCoins() override {}
    void CheerfulBalloonActionEnd() override {}

    // Both init helpers return nothing, so a caller cannot learn from them that a picture failed
    // to load.
    void initBody();
    void initTool();
    void replaceIconPicture(engine::Node* tool);
    void removeIconPicture();
    void showPrompt(engine::Node* tool, int kind);
    void changePrompt();
    void playZhaYanAnimation(float dt);
    void playJingKongAnimation();
    void updateLook();
    void playBiYanAnimation();
    void moveNeedle(KWTouchableSprite* tool);
    void movePen(KWTouchableSprite* tool);
    void moveCloth(KWTouchableSprite* tool);
    void moveLamp(KWTouchableSprite* tool);
    // Taking a bare Node gives this and the next method the shape of an action-end callback, which
    // hands over the node that ran the action.
    void afterMoveTool(engine::Node* node);
    void afterToolMoveToTarget(engine::Node* node);
    void setToolStatus(bool on, engine::Node* tool);
    void playToolAnimation(engine::Node* tool);
    void removeSp(engine::Node* node);

    // Upper bound for tool indexes: 0 to 4 are valid. isToolDone() tests against it, so adding a
    // tool means changing this number together with the index list below.
    static constexpr int kToolCount = 5;

    // --- what tests and neighbours look at ---------------------------------------------------
    // 0 the wipe on the table (a plain sprite), 1 syringe, 2 pen, 3 towel, 4 lamp.
    engine::Sprite* getTool(int index) const;
    // These getters hand out raw pointers and pass on no ownership. A caller should test the
    // result and not keep it, because the node lives only as long as the tree holds it.
    engine::Sprite* getWipeCopy() const { return wipeCopy; }
    engine::Sprite* getFaceSprite() const { return faceSprite; }
    engine::Sprite* getExpressionSprite() const { return expressionSprite; }
    engine::ProgressTimer* getCutLineBar() const { return cutLineBar; }
    engine::Sprite* getTargetMarker() const { return targetMarker; }
    engine::Sprite* getArrowPrompt() const { return arrowPrompt; }
    engine::Sprite* getFingerPrompt() const { return fingerPrompt; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::Sprite* getNeedlePlunger() const { return needlePlunger; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }
    // There is no range check here: the index must lie within toolHomes, and a negative one turns
    // into a huge size_t. The result is a reference into the vector, so refilling the vector
    // invalidates it.
    const engine::Vec2& getToolHome(int index) const { return toolHomes[size_t(index)]; }
    // An index outside 0 to 4 gives false, for example -1 or 5. Inside that range the vector is
    // read without a look at its size, so toolDoneFlags must have been filled first.
    bool isToolDone(int index) const { return index >= 0 && index < kToolCount && toolDoneFlags[size_t(index)]; }
    int getNeedleStage() const { return needleStage; }
    int getPenDrawing() const { return penDrawing; }
    float getBlinkInterval() const { return blinkInterval; }

protected:
    KM_MouthOperationReadyScene() = default;
    // The constructor is protected, so the factory template needs this friendship to build the
    // object; other code has to go through create().
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // Static, so the result depends on the two nodes and the point alone and not on the state of
    // the scene.
    static engine::Vec2 carry(const engine::Node* from, const engine::Vec2& local, const engine::Node* to);
    engine::Vec2 patientPoint(float x, float y) const;
    engine::Vec2 wipeFallPoint(const engine::Node* copy) const;
    void startBlinking();
    void removeNeedleParts();

    engine::Size designSize;
    float layoutScale = 1.0f;
    int tabletOffsetX = 0;
    int bodyOffsetY = 50;
    int patientIndex = 1;
    float blinkInterval = 3;

    // Created and held here until scene() hands them to the scene.
    OperationFrame::SubLayers heldLayers;
    // Weak on purpose: heldLayers above keeps the layers alive until the scene takes them over,
    // and a strong pointer here would be a second owner.
    engine::WeakNodePtr<engine::Layer> bodyLayer;
    engine::WeakNodePtr<engine::Layer> toolLayer;
    engine::WeakNodePtr<engine::Layer> buttonLayer;
    engine::WeakNodePtr<engine::Layer> adLayer;
    engine::WeakNodePtr<engine::Layer> barLayer;
    engine::WeakNodePtr<engine::Layer> spareLayer;

    // Owned by the node tree.
    engine::WeakNodePtr<engine::Sprite> adStrip;
    engine::WeakNodePtr<engine::Sprite> faceSprite;
    engine::WeakNodePtr<engine::Sprite> expressionSprite;
    engine::WeakNodePtr<engine::ProgressTimer> cutLineBar;
    engine::WeakNodePtr<engine::Sprite> deskSprite;
    // Tool 0 comes as two plain sprites, the one on the table and its copy; the other four are
    // single touchable sprites.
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
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;      // child of barLayer
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;  // in its menu on buttonLayer

    // The four vectors run in parallel and share the tool index, so they must be filled to the
    // same length and kept in the same order.
    std::vector<engine::Vec2> toolHomes;
    std::vector<bool> toolDoneFlags;
    std::vector<bool> toolInUseFlags;
    std::vector<bool> promptPendingFlags;
    int needleStage = 0;
    int penDrawing = 0;
    float penLastCoord = 0;
    engine::Vec2 lineStartPoint;
    bool wipeRunning = false;
};
