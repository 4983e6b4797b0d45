// The eye operation behind door 2: cotton, laser sweep, ointment sweep, three scissor cuts and
// the locked false eyelashes, each credited in the tools book, then the result scene.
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
class GameRefArray;
class UI_GameToolsResultDialog;

class KM_EyeOperation : public TQIAPScene,
                        public KWTouchableSpriteDelegate,
                        public UI_ToolPurchaseDelegate,
                        public KM_CommonTopToolBarDelegate,
                        public UI_CongratulationsDelegate,
                        public UI_GameToolsResultDialogDelegate,
                        public UI_CheerfulBalloonDelegate {
public:
    enum ToolIndex { kCotton = 0, kLaser = 1, kOintment = 2, kScissors = 3, kLashes = 4, kToolCount = 5 };
    // Tool tags are 100 + index.
    static constexpr int kToolTagBase = 100;
    static constexpr int kUnlockPriceGems = 60;
    static constexpr int kToolZ = 4;
    static constexpr int kHeldToolZ = 200;

    // Drops unused textures, then the scene with the layer (z 3) and its eight sub-layers.
    static engine::Scene* scene();
    // Null when the base initialisation fails.
    static KM_EyeOperation* create();
    ~KM_EyeOperation() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void didStartMovingSprite(KWTouchableSprite* sprite) override;
    void didMoveSprite(KWTouchableSprite* sprite) override;
    void didEndMovingSprite(KWTouchableSprite* sprite) override;
    void onToolPurchaseSucceeded(int toolIndex) override;
    void onToolClosePurchaseCoins() override;
    void onToolBarClickAddCoins() override;
    void onToolBarClickSkipCoins() override;
    void onToolBarClickNextCoins() override;
    void okCongratulationsAlert() override;
    void closeCongratulationsAlert() override;
    void onAllToolsHavedUsed() override;
    void CheerfulBalloonActionEnd() override;

    void playToolAnimation(engine::Node* tool);
    void replaceIconPicture(KWTouchableSprite* tool);
    void removeIconPicture();

    void initPeople();
    void initTools();
    void yaomianMoveEnd();
    void jiguangToolMoveToTarget();
    void yaogaoToolMoveToTarget();
    void jiandaoToolMoveToTarget();
    void jiandaoToolMoveToTargetEnd();
    void toolsMoveToDeskCallback(engine::Node* tool);

    // --- what the tests look at -----------------------------------------------------------------
    KWTouchableSprite* getTool(int index) const;
    // The table picture that stands for a tool (the tool itself for cotton and laser).
    engine::Sprite* getTablePicture(int index) const;
    engine::Vec2 getToolHome(int index) const;
    bool isToolDone(int index) const;
    bool isStepRunning() const { return stepRunning; }
    int getLaserStage() const { return laserStage; }
    int getOintmentStage() const { return ointmentStage; }
    bool isFinished() const { return finished; }
    engine::Sprite* getFaceSprite() const { return faceSprite; }
    engine::Sprite* getAntisepticSprite() const { return antisepticSprite; }
    engine::Sprite* getLashesSprite() const { return lashesSprite; }
    engine::Sprite* getLineSprite() const { return lineSprite; }
    engine::Sprite* getDypSprite() const { return dypSprite; }
    engine::Sprite* getSypSprite() const { return sypSprite; }
    engine::Sprite* getArrowSprite() const { return arrowSprite; }
    engine::Sprite* getLockSprite() const { return lockSprite; }
    engine::Sprite* getLashesBox() const { return lashesBox; }
    engine::Sprite* getFingerPrompt() const { return fingerPrompt; }
    engine::Sprite* getTipPicture() const { return tipPicture; }
    engine::ProgressTimer* getLaserBar() const { return laserBar; }
    engine::ProgressTimer* getOintmentBar() const { return ointmentBar; }
    engine::Layer* getToolLayer() const { return toolLayer; }
    UI_GameToolsResultDialog* getToolsBook() const { return toolsBook; }
    KM_CommonTopToolBarLayer* getToolBar() const { return toolBar; }
    engine::MenuItemImage* getMiniGameButton() const { return miniGameButton; }
    GameRefArray* getToolRecords() const { return toolRecords.get(); }

protected:
    KM_EyeOperation() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using engine::Layer::init;

    // One sweep along the line (laser or ointment) and what it keeps between moves.
    struct Sweep {
        float startX = 0;
        float lastX = 0;
        int lastPercent = 0;
        engine::Vec2 heldPoint;
    };
    // One move of a sweeping tool; true when the bar is full (the step is over).
    bool sweepMove(KWTouchableSprite* tool, Sweep& sweep, engine::ProgressTimer* bar, float lowerBy);
    // A point of the background picture, authored from its top, in the face's space.
    engine::Vec2 backgroundPointOnFace(float x, float y) const;
    int indexOf(const engine::Node* tool) const;
    bool isLashesTurn() const;
    void showSkip(bool show);
    void showTablePicture(engine::Sprite* picture);
    void addFallingLashes(const engine::Vec2& at);
    void startSweep(Sweep& sweep, const engine::Vec2& start);
    void finishSweepStep(KWTouchableSprite* tool);

    engine::Size designSize;
    float layoutScale = 1.0f;
    // Held until scene() has added them to the scene.
    OperationFrame::SubLayers subLayers;
    engine::WeakNodePtr<engine::Layer> adLayer;    // the sub-layers: owned by the scene once added
    engine::WeakNodePtr<engine::Layer> tipLayer;
    engine::WeakNodePtr<engine::Layer> barLayer;
    engine::WeakNodePtr<engine::Layer> toolLayer;

    engine::WeakNodePtr<engine::Sprite> adStrip;  // every node below is owned by the tree
    engine::WeakNodePtr<engine::MenuItemImage> miniGameButton;
    engine::WeakNodePtr<KM_CommonTopToolBarLayer> toolBar;
    engine::WeakNodePtr<UI_GameToolsResultDialog> toolsBook;
    engine::RefPtr<GameRefArray> toolRecords;  // the book reads it for its whole life
    engine::RefPtr<GameRefArray> toolList;

    engine::WeakNodePtr<engine::Sprite> backgroundSprite;
    engine::WeakNodePtr<engine::Sprite> faceSprite;
    engine::WeakNodePtr<engine::Sprite> sypSprite;
    engine::WeakNodePtr<engine::Sprite> dypSprite;
    engine::WeakNodePtr<engine::Sprite> lineSprite;
    engine::WeakNodePtr<engine::ProgressTimer> laserBar;
    engine::WeakNodePtr<engine::ProgressTimer> ointmentBar;
    engine::WeakNodePtr<engine::Sprite> antisepticSprite;
    engine::WeakNodePtr<engine::Sprite> lashesSprite;
    engine::WeakNodePtr<engine::Sprite> arrowSprite;
    engine::WeakNodePtr<engine::Sprite> fingerPrompt;
    engine::WeakNodePtr<engine::Sprite> tipPicture;

    engine::WeakNodePtr<engine::Sprite> deskSprite;
    engine::WeakNodePtr<KWTouchableSprite> cottonTool;
    engine::WeakNodePtr<KWTouchableSprite> laserTool;
    engine::WeakNodePtr<KWTouchableSprite> ointmentTool;
    engine::WeakNodePtr<KWTouchableSprite> scissorsTool;
    engine::WeakNodePtr<engine::Sprite> scissorsBlade;
    engine::WeakNodePtr<KWTouchableSprite> lashesTool;
    engine::WeakNodePtr<engine::Sprite> ointmentTable;
    engine::WeakNodePtr<engine::Sprite> scissorsTable;
    engine::WeakNodePtr<engine::Sprite> lashesBox;
    engine::WeakNodePtr<engine::Sprite> lashesStrip;
    engine::WeakNodePtr<engine::Sprite> lockSprite;

    std::vector<engine::Vec2> toolHomes;
    std::vector<bool> toolDoneFlags;
    // Guards the credit on arrival, so a tool's coins and the next turn come once.
    std::vector<bool> toolCreditedFlags;
    std::vector<std::string> tipNames;

    bool stepRunning = false;
    bool finished = false;
    bool leaving = false;
    int laserStage = 0;
    int ointmentStage = 0;
    Sweep laserSweep;
    Sweep ointmentSweep;
};
