// The face operation played through touches on the generated picture package: set-up, the
// strict step order, the put-back, the locked syringe, a whole play-through to the result
// scene, and the skip chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CheerfulBalloon.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_Congratulations.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/dialogs/UI_UnlockToolDialog.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"
#include "game/ui/VLX_Element.h"
#include "tests/game/support/OperationTestSupport.h"

namespace {

using engine::Vec2;
using Face = KM_FacialSurgeryScene;

constexpr int kNeedle = 0, kLaser = 1, kOintment = 2, kAcne = 3, kSwab = 4, kSyringe = 5;

class FacialSurgeryTest : public operationtest::OperationTest {
protected:
    FacialSurgeryTest() : OperationTest("morvane-face", 11) {}

    // Runs the face scene and returns its layer.
    Face* openFace() { return show<Face>(Face::scene()); }

    void down(const Vec2& p) { dispatcher().dispatchTouchesBegan({gametest::touchAt(1, p.x, p.y, frameHeight)}); }
    void move(const Vec2& p) { dispatcher().dispatchTouchesMoved({gametest::touchAt(1, p.x, p.y, frameHeight)}); }
    void up(const Vec2& p) { dispatcher().dispatchTouchesEnded({gametest::touchAt(1, p.x, p.y, frameHeight)}); }
    void tapAt(const Vec2& p) { gametest::tap(p.x, p.y, frameHeight); }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(gametest::worldCentre(node));
    }

    // Presses on the tool and moves the finger so that the tool's point `anchorOffset` away
    // from its position visits each of `targets` (world points) in turn, one move each.
    // The tool layer coincides with the world, so positions are world points.
    Vec2 press(KWTouchableSprite* tool) {
        const Vec2 finger = gametest::worldCentre(tool);
        down(finger);
        return finger;
    }
    Vec2 dragTo(KWTouchableSprite* tool, Vec2 finger, const Vec2& target, const Vec2& anchorOffset = Vec2()) {
        finger = finger + (target - anchorOffset - tool->getPosition());
        move(finger);
        return finger;
    }
    // One whole drag: press, visit the targets, lift.
    void drag(KWTouchableSprite* tool, std::initializer_list<Vec2> targets) {
        Vec2 finger = press(tool);
        for (const Vec2& target : targets) finger = dragTo(tool, finger, target);
        up(finger);
    }

    Vec2 spotAt(Face* face, int tag) const {
        engine::Node* spot = face->getBodyLayer()->getChildByTag(tag);
        return spot ? spot->getPosition() : Vec2(-1000, -1000);
    }
    bool spotGone(Face* face, int tag) const {
        engine::Node* spot = face->getBodyLayer()->getChildByTag(tag);
        return !spot || spot->getOpacity() == 0;
    }

    // Both cheeks, each with its own snap and plunger press.
    void playNeedleStep(Face* face) {
        KWTouchableSprite* needle = face->getTool(0);
        for (int cheek : {5030, 5031}) {
            drag(needle, {spotAt(face, cheek)});
            stepSeconds(0.4f);
            tapNode(face->getNeedlePlunger());
            stepSeconds(1.6f);
        }
    }

    static int particleSystems(engine::Node* node) {
        int count = dynamic_cast<engine::ParticleSystemQuad*>(node) != nullptr;
        for (engine::Node* child : node->getChildren()) count += particleSystems(child);
        return count;
    }

    template <class T>
    T* onScene() const {
        return gametest::firstChildOf<T>(engine::Director::instance().getRunningScene());
    }
    static engine::EventDispatcher& dispatcher() { return engine::EventDispatcher::instance(); }
};

// --- set-up --------------------------------------------------------------------------------------

TEST_F(FacialSurgeryTest, BuildsThePatientTheSpotsAndTheFirstTablePage) {
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    const float W = 640, H = 960;

    EXPECT_EQ(face->getFaceSprite()->getPosition(), Vec2(322, 562));
    EXPECT_EQ(spotAt(face, 5030), Vec2(201, 384));
    EXPECT_EQ(spotAt(face, 5020), Vec2(391, 728));
    EXPECT_EQ(spotAt(face, 5070), Vec2(311, 671));
    for (int tag : {5010, 5011, 5012, 5020, 5021, 5030, 5031, 5070, 5071, 5072, 5073, 5074})
        EXPECT_NE(dynamic_cast<VLX_Element*>(face->getBodyLayer()->getChildByTag(tag)), nullptr) << tag;

    // Only the needle waits white and draggable on the first page; the swab is enabled but
    // off-screen with the syringe, which carries the lock.
    struct Expect {
        int tool;
        Vec2 position;
        bool touch;
        bool white;
    };
    const Expect table[] = {
        {kNeedle, {0.19f * W, 0.23f * H}, true, true},  {kLaser, {0.25f * W, 0.25f * H}, false, false},
        {kOintment, {0.65f * W, 0.23f * H}, false, false}, {kAcne, {0.85f * W, 0.23f * H}, false, false},
        {kSwab, {1.5f * W, 0.17f * H}, true, true},     {kSyringe, {1.5f * W, 0.1f * H}, false, false},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.tool);
        KWTouchableSprite* tool = face->getTool(e.tool);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->getPosition(), e.position);
        EXPECT_EQ(tool->isTouchEnabled(), e.touch);
        EXPECT_EQ(tool->getColor() == engine::Color3B(255, 255, 255), e.white);
    }
    EXPECT_EQ(face->getToolHome(kSwab), Vec2(0.2f * W, 0.17f * H));
    EXPECT_TRUE(face->getLockSprite()->isVisible());
    EXPECT_EQ(face->getToolsBook()->getRecordCount(), 6u);
    const float blink = face->getBlinkInterval();
    EXPECT_TRUE(blink == 3 || blink == 4 || blink == 5) << blink;
    EXPECT_EQ(gametest::hostCallsOf(*bridge, "showInmobi").size(), 2u);  // built, then entered
}

TEST_F(FacialSurgeryTest, TallScreenMovesTheTableButNotThePatient) {
    gametest::closeWorld();
    gametest::removeTempDir(dir);
    openOn(engine::Size(640, 1136));
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    const Vec2 home = face->getToolHome(kNeedle);
    EXPECT_NEAR(home.x, 121.6f, 1e-3);
    EXPECT_NEAR(home.y, 261.28f, 1e-3);
    EXPECT_EQ(spotAt(face, 5030), Vec2(201, 384));
}

TEST_F(FacialSurgeryTest, EnteringWithTheSyringeBoughtHidesTheLockButKeepsItsTurn) {
    writeSetting(GameKeys::unlock_emptyNeedle, true);
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->getLockSprite()->isVisible());
    EXPECT_FALSE(face->getTool(kSyringe)->isTouchEnabled());
}

// --- step order and put-back ---------------------------------------------------------------

TEST_F(FacialSurgeryTest, AToolOutOfTurnCannotBeDragged) {
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    KWTouchableSprite* laser = face->getTool(kLaser);
    const Vec2 before = laser->getPosition();
    drag(laser, {spotAt(face, 5020)});
    stepSeconds(0.5f);
    EXPECT_EQ(laser->getPosition(), before);
    EXPECT_EQ(face->getTipPicture(), nullptr);
    EXPECT_FALSE(spotGone(face, 5020));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 0);
}

TEST_F(FacialSurgeryTest, ReleasingBeforeTheTargetPutsTheToolBackStillEnabled) {
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    KWTouchableSprite* needle = face->getTool(kNeedle);
    engine::MenuItemImage* skip = face->getToolBar()->skipButton;

    Vec2 finger = press(needle);
    EXPECT_NE(face->getTipPicture(), nullptr);
    EXPECT_NE(face->getPromptArrow(0), nullptr);  // first pick-up marks both cheeks
    EXPECT_NE(face->getPromptArrow(1), nullptr);
    finger = dragTo(needle, finger, Vec2(320, 700));  // on no cheek
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(skip->getScale(), 0);
    up(finger);
    EXPECT_EQ(face->getTipPicture(), nullptr);
    EXPECT_EQ(face->getNeedlePlunger(), nullptr);
    stepSeconds(0.2f);
    EXPECT_NE(needle->getPosition(), face->getToolHome(kNeedle));  // 0.3 s, not 0.2 s
    stepSeconds(0.15f);
    EXPECT_EQ(needle->getPosition(), face->getToolHome(kNeedle));
    EXPECT_FLOAT_EQ(skip->getScale(), 1);
    EXPECT_TRUE(needle->isTouchEnabled());
    EXPECT_EQ(needle->getNumberOfRunningActions(), 0u);  // no pulse after a put-back

    // A second pick-up does not mark the cheeks twice.
    finger = press(needle);
    up(finger);
    EXPECT_NE(face->getPromptArrow(0), nullptr);
}

// --- the locked syringe ------------------------------------------------------------------------

TEST_F(FacialSurgeryTest, TheLockedSyringeOpensOneOfferAndIsBoughtOnlyWithEnoughGems) {
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    face->moveTool();  // brings the syringe onto the table page
    stepSeconds(0.4f);
    KWTouchableSprite* syringe = face->getTool(kSyringe);
    engine::Scene* running = engine::Director::instance().getRunningScene();

    writeSetting(GameKeys::My_Gems, 100);
    tapNode(syringe);
    auto* offer = dynamic_cast<UI_UnlockToolDialog*>(running->getChildByTag(UI_UnlockToolDialog::kTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getPrice(), 140);
    tapNode(syringe);  // the offer covers the scene: no second one
    EXPECT_EQ(gametest::childrenOf<UI_UnlockToolDialog>(running).size(), 1u);
    stepSeconds(0.3f);
    tapNode(offer->getUnlockItem());
    step();
    EXPECT_NE(onScene<UI_CoinsNotEnoughDialog>(), nullptr);
    EXPECT_FALSE(storedBool("unlock_emptyNeedle"));
    EXPECT_EQ(storedInt("My_Gems"), 100);
    EXPECT_TRUE(face->getLockSprite()->isVisible());
    running->removeChild(onScene<UI_CoinsNotEnoughDialog>());

    // Bought before its turn: the lock goes, the touch waits for the swab's step.
    writeSetting(GameKeys::My_Gems, 150);
    tapNode(syringe);
    offer = dynamic_cast<UI_UnlockToolDialog*>(running->getChildByTag(UI_UnlockToolDialog::kTag));
    ASSERT_NE(offer, nullptr);
    stepSeconds(0.3f);
    tapNode(offer->getUnlockItem());
    step();
    EXPECT_TRUE(storedBool("unlock_emptyNeedle"));
    EXPECT_EQ(storedInt("My_Gems"), 10);
    EXPECT_FALSE(face->getLockSprite()->isVisible());
    EXPECT_FALSE(syringe->isTouchEnabled());
    tapNode(syringe);
    EXPECT_EQ(running->getChildByTag(UI_UnlockToolDialog::kTag), nullptr);  // no offer once bought
}

// --- a whole operation --------------------------------------------------------------------------

TEST_F(FacialSurgeryTest, SixStepsInOrderEndInTheResultSceneWithEveryToolPaidOnce) {
    writeSetting(GameKeys::My_Coins, 100);
    writeSetting(GameKeys::My_Gems, 140);
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    UI_GameToolsResultDialog* book = face->getToolsBook();

    // Step 0: the needle on each cheek, each with its own snap and plunger press.
    KWTouchableSprite* needle = face->getTool(kNeedle);
    for (int cheek : {5030, 5031}) {
        SCOPED_TRACE(cheek);
        Vec2 finger = press(needle);
        finger = dragTo(needle, finger, Vec2(300, 600));
        finger = dragTo(needle, finger, spotAt(face, 5030));  // the treated cheek is passed over
        if (cheek == 5031) finger = dragTo(needle, finger, spotAt(face, 5031));
        up(finger);
        EXPECT_FALSE(needle->isTouchEnabled());
        stepSeconds(0.4f);
        EXPECT_EQ(face->getToolStage(), 1);
        EXPECT_NE(face->getPromptArrow(2), nullptr);
        tapNode(face->getNeedlePlunger());
        EXPECT_EQ(face->getPromptArrow(2), nullptr);
        tapNode(face->getNeedlePlunger());  // pressed again while it runs: ignored
        stepSeconds(1.6f);
        EXPECT_TRUE(spotGone(face, cheek));
        EXPECT_EQ(needle->getPosition(), face->getToolHome(kNeedle));
    }
    EXPECT_TRUE(face->isToolDone(kNeedle));
    EXPECT_FALSE(needle->isTouchEnabled());
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 30);

    // Step 1: one drag of the laser pen burns both moles; the beam's far end does the work.
    KWTouchableSprite* laser = face->getTool(kLaser);
    EXPECT_TRUE(laser->isTouchEnabled());
    const size_t soundsBefore = gametest::effectCount(*audio, "jiguang.mp3");
    Vec2 finger = press(laser);
    ASSERT_NE(face->getLaserBeam(), nullptr);
    const engine::Size beam = face->getLaserBeam()->getContentSize();
    const Vec2 beamEnd(-beam.width, beam.height);
    finger = dragTo(laser, finger, Vec2(300, 900));  // held below the ceiling
    EXPECT_FLOAT_EQ(laser->getPositionY(), 0.71f * 960);
    finger = dragTo(laser, finger, spotAt(face, 5020), beamEnd);
    stepSeconds(1.1f);
    finger = dragTo(laser, finger, spotAt(face, 5021), beamEnd);
    stepSeconds(0.6f);
    EXPECT_TRUE(face->isToolDone(kLaser));
    EXPECT_TRUE(face->getTool(kOintment)->isTouchEnabled());  // handed over while the pen is held
    EXPECT_EQ(gametest::effectCount(*audio, "jiguang.mp3") - soundsBefore, 2u);
    up(finger);
    EXPECT_EQ(face->getLaserBeam(), nullptr);
    stepSeconds(0.4f);
    EXPECT_EQ(laser->getPosition(), face->getToolHome(kLaser));
    EXPECT_FALSE(laser->isTouchEnabled());
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 60);
    // The hand-over sparkles and the laser's smoke are one-shot: a few seconds on, none is left.
    stepSeconds(3.0f);
    EXPECT_EQ(particleSystems(engine::Director::instance().getRunningScene()), 0);

    // Step 2: the ointment on each burn; the acne needle follows when the second has faded.
    KWTouchableSprite* ointment = face->getTool(kOintment);
    drag(ointment, {spotAt(face, 5040)});
    stepSeconds(1.5f);
    EXPECT_TRUE(ointment->isTouchEnabled());
    EXPECT_EQ(ointment->getPosition(), face->getToolHome(kOintment));
    drag(ointment, {spotAt(face, 5041)});
    stepSeconds(1.5f);
    EXPECT_FALSE(ointment->isTouchEnabled());
    EXPECT_FALSE(face->getTool(kAcne)->isTouchEnabled());  // the ointment is home, the burn still fades
    stepSeconds(0.9f);
    EXPECT_TRUE(face->isToolDone(kOintment));
    EXPECT_TRUE(face->getTool(kAcne)->isTouchEnabled());

    // Step 3: one drag pops all three pimples; the page switch follows while it is held.
    KWTouchableSprite* acne = face->getTool(kAcne);
    finger = press(acne);
    for (int tag : {5010, 5011, 5012}) finger = dragTo(acne, finger, spotAt(face, tag));
    stepSeconds(0.7f);
    up(finger);
    EXPECT_TRUE(face->isToolDone(kAcne));
    for (int tool : {kNeedle, kLaser, kOintment, kAcne}) EXPECT_FLOAT_EQ(face->getTool(tool)->getPositionX(), -960);
    KWTouchableSprite* swab = face->getTool(kSwab);
    KWTouchableSprite* syringe = face->getTool(kSyringe);
    EXPECT_EQ(swab->getPosition(), face->getToolHome(kSwab));
    EXPECT_EQ(syringe->getPosition(), face->getToolHome(kSyringe));
    EXPECT_FLOAT_EQ(face->getToolBar()->skipButton->getScale(), 1);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 140);

    // Step 4: each acne mark takes its own swab drag.
    for (int tag : {5060, 5061, 5062}) {
        drag(swab, {spotAt(face, tag)});
        stepSeconds(1.2f);
    }
    EXPECT_TRUE(face->isToolDone(kSwab));
    EXPECT_FALSE(swab->isTouchEnabled());
    EXPECT_EQ(syringe->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_FALSE(syringe->isTouchEnabled());  // still locked
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 200);

    // Step 5: bought with gems, the syringe becomes draggable at once.
    tapNode(syringe);
    auto* offer = onScene<UI_UnlockToolDialog>();
    ASSERT_NE(offer, nullptr);
    stepSeconds(0.3f);
    tapNode(offer->getUnlockItem());
    step();
    EXPECT_TRUE(syringe->isTouchEnabled());
    EXPECT_EQ(storedInt("My_Gems"), 0);

    // Into the bottle, which slides in at the first pick-up, then one plunger press draws.
    finger = press(syringe);
    stepSeconds(0.2f);
    ASSERT_NE(face->getBottleSprite(), nullptr);
    finger = dragTo(syringe, finger, face->getBottleSprite()->getPosition());
    up(finger);
    stepSeconds(1.8f);
    EXPECT_EQ(face->getToolStage(), 1);
    tapNode(face->getSyringePlunger());
    stepSeconds(1.6f);
    EXPECT_TRUE(face->getMedicineDrawn());
    EXPECT_EQ(face->getBottleSprite(), nullptr);
    EXPECT_TRUE(syringe->isTouchEnabled());

    // Five wrinkles, each reached with the syringe's tip and injected with a press.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        finger = press(syringe);
        const engine::Size size = syringe->getContentSize();
        const Vec2 tip = syringe->convertToWorldSpace(Vec2(size.width / 2, 0)) - syringe->getPosition();
        finger = dragTo(syringe, finger, spotAt(face, 5070 + k), tip);
        up(finger);
        EXPECT_EQ(face->getToolStage(), 3);
        stepSeconds(0.4f);
        tapNode(face->getSyringePlunger());
        if (k == 4) {
            EXPECT_FALSE(face->getToolBar()->skipButton->isEnabled());
            EXPECT_FALSE(face->getMiniGameButton()->isEnabled());
            EXPECT_FALSE(book->getBookItem()->isEnabled());
        }
        stepSeconds(1.5f);
        EXPECT_TRUE(spotGone(face, 5070 + k));
    }
    EXPECT_TRUE(face->isToolDone(kSyringe));
    EXPECT_NEAR(face->getToolFillBar()->getPercentage(), 0, 1e-3);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 400);
    EXPECT_TRUE(face->getFinished());
    EXPECT_FALSE(face->getToolBar()->skipButton->isVisible());
    EXPECT_TRUE(storedBool("LEVEL_4_PASSED_1"));
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 4);
    EXPECT_NE(onScene<UI_CheerfulBalloon>(), nullptr);

    // Balloons, congratulations, the final page paying the coins once, the result scene.
    stepSeconds(1.8f);
    auto* done = onScene<UI_Congratulations>();
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isSkipForm());
    stepSeconds(0.3f);
    tapNode(done->getConfirmItem());
    stepSeconds(1.0f);
    EXPECT_EQ(storedInt("My_Coins"), 500);
    tapNode(book->getCloseItem());
    step();
    EXPECT_NE(onScene<KM_DisplayScene>(), nullptr);
    EXPECT_EQ(storedInt("My_Coins"), 500);
}

// A press on the needle's plunger while the needle still snaps onto a cheek is ignored: the
// cheek then takes its own press, and the step ends with the laser turned on.
TEST_F(FacialSurgeryTest, ThePlungerPressedDuringTheSnapIsIgnored) {
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    KWTouchableSprite* needle = face->getTool(kNeedle);
    for (int cheek : {5030, 5031}) {
        SCOPED_TRACE(cheek);
        drag(needle, {spotAt(face, cheek)});
        stepSeconds(0.1f);
        tapNode(face->getNeedlePlunger());  // still on its way
        EXPECT_EQ(face->getToolStage(), 0);
        stepSeconds(0.3f);
        EXPECT_EQ(face->getToolStage(), 1);
        tapNode(face->getNeedlePlunger());
        stepSeconds(1.6f);
        EXPECT_TRUE(spotGone(face, cheek));
    }
    EXPECT_TRUE(face->isToolDone(kNeedle));
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 30);
    EXPECT_TRUE(face->getTool(kLaser)->isTouchEnabled());
}

// --- skip --------------------------------------------------------------------------------------

TEST_F(FacialSurgeryTest, SkipClosedGoesOnAndSkipConfirmedEndsInTheHallPayingWhatWasEarned) {
    writeSetting(GameKeys::My_Coins, 100);
    Face* face = openFace();
    ASSERT_NE(face, nullptr);
    engine::MenuItemImage* skip = face->getToolBar()->skipButton;

    tapNode(skip);
    EXPECT_EQ(gametest::effectCount(*audio, "sub_button.mp3"), 1);
    auto* confirm = onScene<UI_Congratulations>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isSkipForm());
    EXPECT_TRUE(storedBool("LEVEL_4_PASSED_1"));
    EXPECT_EQ(GameSharedService::getGameInstance()->getSceneId(), 1);
    stepSeconds(0.3f);
    tapNode(confirm->getCloseItem());
    step();
    EXPECT_EQ(onScene<UI_Congratulations>(), nullptr);
    EXPECT_TRUE(skip->isEnabled());
    EXPECT_TRUE(face->getToolBar()->nextButton->isEnabled());
    EXPECT_EQ(engine::Director::instance().getRunningScene(), face->getParent());

    // The scene goes on; skipping after the needle's step pays its coins only.
    playNeedleStep(face);
    EXPECT_EQ(storedInt("KEY_WIN_COINS"), 30);
    tapNode(skip);
    confirm = onScene<UI_Congratulations>();
    ASSERT_NE(confirm, nullptr);
    stepSeconds(0.3f);
    tapNode(confirm->getConfirmItem());
    stepSeconds(1.0f);
    EXPECT_FALSE(face->getToolBar()->skipButton->isEnabled());
    EXPECT_EQ(storedInt("My_Coins"), 130);
    EXPECT_FALSE(face->getFinished());
    tapNode(face->getToolsBook()->getCloseItem());
    step();
    EXPECT_NE(onScene<KM_HallScene>(), nullptr);
}

}  // namespace
