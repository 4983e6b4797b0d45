// The nose operation behind door 1: eleven tools used in a fixed order on the patient's nose,
// with a zoom into the nasal bone for the clip, ointment and plate, and a locked tape strip.
#pragma once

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
class MenuItemImage;
class ProgressTimer;
class Sprite;
class Touch;
class Event;
}  // namespace engine
class GameRefArray;
class UI_GameToolsResultDialog;

// One layer that acts as the listener for its tools, tool bar, dialogs, balloon and book, which
// report back through the delegate interfaces. The progress of the operation is held in per-tool
// flags, a running-step flag and small stage counters; prompts are derived from these each time
// they are shown. The nodes are owned by the scene graph and held here weakly, so a pointer can
// become null during play and has to be checked. Instances come from create() and are normally
// wrapped by scene().
class KM_NoseOperationScene : public TQIAPScene,
                              public KWTouchableSpriteDelegate,
                              public KM_CommonTopToolBarDelegate,
                              public UI_CheerfulBalloonDelegate,
                              public UI_CongratulationsDelegate,
                              public UI_ToolPurchaseDelegate,
                              public UI_GameToolsResultDialogDelegate {
public:
    // Tool indices: the order of use is 0, 1, 10, 2, 3 ... 9; 0 to 9 are also book indices.
    enum ToolIndex {
        // The values index the tool table, the homes and both flag lists alike, so a new tool
        // needs a value, a table row at the same position and a case in toolSlot().
        kCotton = 0,
        kScalpel = 1,
        kForceps2 = 2,
        kClip = 3,
        kOintment = 4,
        kPlate = 5,
        kSuture = 6,
        kOintment2 = 7,
        kGauze = 8,
        kTapeStrip = 9,
        // Used third but numbered last, because it has no book record; a lower number would shift
        // the book indices of the tools after it.
        kForceps1 = 10,
        // Has to equal the number of rows in the tool table, since the build loop reads one built
        // tool for each index.
        kToolCount = 11,
    };
    static constexpr int kUnlockPriceGems = 20;
    static constexpr int kUnlockDialogTag = OperationFrame::kUnlockDialogTag;

    // The whole scene: the layer, its six sub-layers, the tool bar and, 0.01 s later, the book.
    static engine::Scene* scene();
    // Null when the base initialisation fails.
    static KM_NoseOperationScene* create();
    // Defined in the .cpp, where GameRefArray is a complete type; here it is only declared, which
    // is not enough to release the records.
    ~KM_NoseOperationScene() override;

    bool init() override;
    void onEnter() override;

    void initShanKou();
    void initTool();
    void initStomachInfo();
    // The elapsed time is passed by the scheduler and is not used.
    void bookInit(float dt);

    // --- prompts ---------------------------------------------------------------------------
    void HomeShowPrompt(KWTouchableSprite* tool);
    // To be called before a new prompt is wanted, since an existing one blocks HomeShowPrompt().
    void HomeChangePrompt();
    void replaceIconPicture(KWTouchableSprite* tool);
    void removeIconPicture();

    // --- tool states and the step chain ------------------------------------------------------
    void setToolStatus(bool on, KWTouchableSprite* tool);
    void playToolAnimation(engine::Sprite* sprite);
    void afterMovetooTarget(KWTouchableSprite* tool);
    void shouShuToolMoveIn();
    void shouShuAfterToolMoveIn();

    // --- touches -----------------------------------------------------------------------------
    // Opens the unlock offer on the tape roll and takes the tap on the set clip; always claims.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void didStartMovingSprite(KWTouchableSprite* tool) override;
    void didMoveSprite(KWTouchableSprite* tool) override;
    void didEndMovingSprite(KWTouchableSprite* tool) override;

    // --- per-tool move handlers --------------------------------------------------------------
    void moveYaoMian(KWTouchableSprite* tool);
    void moveShouShuDao(KWTouchableSprite* tool);
    void moveQianZi(KWTouchableSprite* tool);
    void moveQianZi2(KWTouchableSprite* tool);
    void moveJiaZi(KWTouchableSprite* tool);
    void moveYaoGao(KWTouchableSprite* tool);
    void moveGangBan(KWTouchableSprite* tool);
    void moveFengZhen(KWTouchableSprite* tool);
    void moveYaoGao2(KWTouchableSprite* tool);
    void moveShaBu(KWTouchableSprite* tool);
    void moveJiaoBu(KWTouchableSprite* tool);

    // --- action and timer callbacks -------------------------------------------------------------
    void yaoShuiYinFadeInCallBack(engine::Node* node);
    void yaoMianMoveOutSceneCallback(engine::Node* node);
    void yaoGaoMoveEndCallBack(engine::Node* node);
    void yaoGaoDisplayOkCallBack(engine::Node* node);
    void fengZhenEndCallBack(engine::Node* node);
    void yaoGao2MoveEndCallBack(engine::Node* node);
    void BengDaiMoveEndCallBack(engine::Node* node);
    void noseGuGeOkCallBack(engine::Node* node);
    void toolMoveToTargetCallback(engine::Node* node);
    void toolMoveToDeskCallBack(engine::Node* node);
    void toolMoveOutScreenCallBack(engine::Node* node);
    void StomachInfoDispalyOk();
    void StomachInfoDispearOk();
    // The callbacks with a float have the signature of a scheduled timer, like bookInit(); those
    // above with a node have that of an action, which passes the node it ran on.
    void qianZiOk(float dt);
    void yaoGaoOk(float dt);
    void allToolsFinishedCallBack(float dt);

    // --- the frame's delegates -----------------------------------------------------------------
    void onToolBarClickAddCoins() override {}
    void onToolBarClickSkipCoins() override;
    void onToolBarClickNextCoins() override;
    void onToolPurchaseSucceeded(int toolIndex) override;
    // Closing the offer changes nothing here: the strip stays as it was.
    void onToolClosePurchaseCoins() override {}
    void closeCongratulationsAlert() override {}
    void okCongratulationsAlert() override;
    void CheerfulBalloonActionEnd() override;
    void onAllToolsHavedUsed() override;

    // --- what tests look at --------------------------------------------------------------------
    // Null once the tool has left the scene.
    KWTouchableSprite* getTool(int index) const;
    // Gives -1 for null and for a node that is not one of the tools.
    int toolIndexOf(const engine::Node* tool) const;
    engine::Vec2 getToolHome(int index) const;
    bool isToolDone(int index) const;
    bool isToolPending(int index) const;
    bool isStepRunning() const { return stepRunning; }
    bool isFinished() const { return finished; }
    int getScalpelStage() const { return scalpelStage; }
    int getClipStage() const { return clipStage; }
    int getStitchCount() const { return stitchCount; }
    int getTapeStripCount() const { return tapeStripCount; }
    // The node getters from here on hand out pointers without ownership. They turn null when the
    // node is gone, so fetch them again instead of keeping them.
    engine::Sprite* getTapeRoll() const { return tapeRoll; }
    engine::Sprite* getLockSprite() const { return lockSprite; }
    engine::Sprite* getTargetMarker() const { return targetMarker; }
    engine::Sprite* getPromptFinger() const { return promptFinger; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::Sprite* getBackgroundPicture() const { return backgroundPicture; }
    engine::Sprite* getWoundMark() const { return woundMark; }
    engine::Sprite* getSwabSmear() const { return swabSmear; }
    engine::Sprite* getOpenWound() const { return openWound; }
    engine::ProgressTimer* getIncisionBar() const { return incisionBar; }
    engine::Sprite* getInnerView() const { return innerView; }
    engine::Sprite* getBoneSprite() const { return boneSprite; }
    engine::Sprite* getPlacedClip() const { return placedClip; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    UI_GameToolsResultDialog* getToolsBook() const { return toolsBook; }
    // Unlike the nodes, the records are owned by this object and last as long as it does.
    GameRefArray* getToolRecords() const { return toolRecords.get(); }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }

protected:
    // Not public, so that instances are made through create() and follow the engine's autorelease
    // ownership.
    KM_NoseOperationScene() = default;
    // The factory template needs this to reach the protected constructor.
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using TQIAPScene::init;

    // Returns the member by reference so that initTool() can fill it by index. An index out of
    // range yields an empty dummy slot.
    engine::WeakNodePtr<KWTouchableSprite>& toolSlot(int index);
    // The frame's target test: within half the marker's width of its position on both axes.
    bool hitsTargetMarker(const engine::Vec2& pointInToolLayer) const;
    // The marker's place in the same space as the tools, so the two can be compared directly.
    engine::Vec2 markerPointInToolLayer() const;
    // `point` of `node` in toolLayer space (through world space).
    engine::Vec2 toToolLayer(const engine::Node* node, const engine::Vec2& point) const;
    void moveToolHome(KWTouchableSprite* tool, int index, bool thenDeskCallback);
    void showFingerPrompt(const engine::Vec2& from, const engine::Vec2& to, int z);
    void placeMarker(const engine::Node* node, const engine::Vec2& point, bool show);
    void removeTool(int index);
    void showSkip(bool show);
    // Says nothing about the lock: a caller has to read the unlock setting as well before it lets
    // the strip be touched.
    bool tapeTurnHasCome() const;

    // Sub-layers: siblings of this layer in the scene; held here only until scene() adds them.
    engine::WeakNodePtr<engine::Layer> innerViewLayer;
    engine::WeakNodePtr<engine::Layer> spareLayer;
    // Carries the ad strip and the mini-game button.
    engine::WeakNodePtr<engine::Layer> adLayer;
    // The common coordinate space of the tools, their homes, the target marker and the prompts.
    engine::WeakNodePtr<engine::Layer> toolLayer;
    // Parent of the tool tips and the book.
    engine::WeakNodePtr<engine::Layer> tipLayer;
    engine::WeakNodePtr<engine::Layer> balloonLayer;
    OperationFrame::SubLayers pendingLayers;

    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;  // in the scene, set by scene()
    // Layout fractions are taken of this size, whereas the window size serves only to stretch the
    // large pictures: 0.5 of a width of 1000 is x = 500.
    engine::Size designSize;
    // Factor for fixed offsets on the pictures. init() sets it to 1, so an offset of 317 stays
    // 317.
    float layoutScale = 1.0f;
    // The same kind of factor for points on the open wound and for the bone overlay; also 1.
    float detailScale = 1.0f;
    engine::WeakNodePtr<engine::Sprite> adStrip;
    // Parent of the face and the wound pictures, which therefore stretch along with it.
    engine::WeakNodePtr<engine::Sprite> backgroundPicture;
    // Selects the face picture: 1 gives "ui_nose_p1.png". init() replaces the default with the
    // current patient.
    int patientIndex = 1;
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;

    engine::WeakNodePtr<engine::Sprite> woundMark;
    engine::WeakNodePtr<engine::Sprite> swabSmear;
    // Stays null when its picture cannot be loaded, and the scalpel then gets no prompt.
    engine::WeakNodePtr<engine::ProgressTimer> incisionBar;
    // Its own coordinates define the targets of both forceps, the stitches and the second
    // ointment, so another picture size means new points.
    engine::WeakNodePtr<engine::Sprite> openWound;
    engine::WeakNodePtr<engine::Sprite> innerView;
    // Child of innerView; the clip and the plate aim at points on it.
    engine::WeakNodePtr<engine::Sprite> boneSprite;
    // Child of innerView and the target of the first ointment, even while it is transparent.
    engine::WeakNodePtr<engine::Sprite> boneOverlay;
    engine::WeakNodePtr<engine::Sprite> deskSprite;

    // The tool members are reached by index through toolSlot(), and a slot reads as null once its
    // tool is destroyed.
    engine::WeakNodePtr<KWTouchableSprite> cottonTool;
    engine::WeakNodePtr<KWTouchableSprite> scalpelTool;
    engine::WeakNodePtr<KWTouchableSprite> forcepsTool1;
    engine::WeakNodePtr<KWTouchableSprite> forcepsTool2;
    engine::WeakNodePtr<KWTouchableSprite> clipTool;
    engine::WeakNodePtr<KWTouchableSprite> ointmentTool;
    engine::WeakNodePtr<KWTouchableSprite> plateTool;
    engine::WeakNodePtr<KWTouchableSprite> sutureTool;
    engine::WeakNodePtr<KWTouchableSprite> ointmentTool2;
    engine::WeakNodePtr<KWTouchableSprite> gauzeTool;
    engine::WeakNodePtr<KWTouchableSprite> tapeStripTool;
    // Shows the tint and pulse on behalf of the strip, which lies on it transparently.
    engine::WeakNodePtr<engine::Sprite> tapeRoll;
    // Child of the roll, so it moves in with it; hidden once the unlock setting is found.
    engine::WeakNodePtr<engine::Sprite> lockSprite;

    // Positions in toolLayer space, indexed by ToolIndex.
    std::vector<engine::Vec2> toolHomes;
    // A set entry silences the prompts of that tool.
    std::vector<bool> toolDoneFlags;
    // Starts all true. The strip's turn is recognised by the gauze's entry being cleared while its
    // own is still set.
    std::vector<bool> toolPendingFlags;
    engine::RefPtr<GameRefArray> toolRecords;  // the book reads it for its whole life
    engine::WeakNodePtr<UI_GameToolsResultDialog> toolsBook;  // child of tipLayer, set by bookInit

    // Created once and reused for each target; turns move, show or hide it but do not rebuild it.
    engine::WeakNodePtr<engine::Sprite> targetMarker;
    // Holds the finger or, for the set clip, the blinking arrow. While it is not null no new
    // prompt is started.
    engine::WeakNodePtr<engine::Sprite> promptFinger;
    // At most one tip exists, because replaceIconPicture() removes the old one first.
    engine::WeakNodePtr<engine::Sprite> tipPicture;

    // While this is set the strip's turn does not count as come, so entering the scene in the
    // middle of a step cannot enable it early.
    bool stepRunning = false;
    bool finished = false;
    bool leaving = false;  // the scene has been replaced once already
    // At 0 the prompt leads to the top of the cut, at 1 it shows the stroke down; other values
    // give no prompt.
    int scalpelStage = 0;
    float scalpelLastY = 0;
    float scalpelStartY = 0;  // the marker's y when the scalpel reached the cut
    // At 0 the clip has to be brought to the bone; after that the prompt asks for a tap on it.
    int clipStage = 0;
    engine::WeakNodePtr<engine::Sprite> placedClip;
    // Values 0 to 3 choose the next stitch's place on the wound; from 4 on there is none left to
    // mark.
    int stitchCount = 0;
    // At 0 the upper place is marked and at 1 the lower; higher values leave the marker where it
    // is.
    int tapeStripCount = 0;
};
