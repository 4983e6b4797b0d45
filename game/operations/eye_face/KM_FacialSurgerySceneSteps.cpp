// The face operation's six tool steps: the drag callbacks, each tool's work on its spots,
// the stages after each move, the scene's own touches, and the finish and skip chains.
#include "game/operations/eye_face/KM_FacialSurgeryScene.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/dialogs/UI_GameToolsResultDialog.h"
#include "game/operations/eye_face/KM_FacialSurgerySceneParts.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"
#include "game/ui/VLX_Element.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using namespace FacialSurgery;

// --- drags ---------------------------------------------------------------------------------------

void KM_FacialSurgeryScene::didStartMovingSprite(KWTouchableSprite* tool) {
    // Picking a tool up swaps in its held picture and adds the parts it needs in the hand. The
    // work on the face starts later, from didMoveSprite. An index below 0 means the sprite is none
    // of the six tools.
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    // The tool may still be gliding home from its last release. Without this stop that MoveTo
    // would keep pulling it away from the finger. Callbacks queued behind the glide are dropped as
    // well, so the next release has to queue them again.
    tool->stopAllActions();
    tool->setScale(1.0f);
    replaceIconPicture(tool);
    // The skip button is scaled to 0 for the length of the drag. didEndMovingSprite brings it
    // back, and so does afterMoveToolCallBack for a tool that a step sends home.
    runSkipButtonScale(0);

    switch (index) {
        case kNeedle: {
            setToolPicture(tool, kTools[kNeedle].heldPicture);
            // Read after the picture change, so the bar and plunger are placed by the size the
            // tool has in the hand.
            const engine::Size size = tool->getContentSize();
            // toolFillBar is one pointer shared by needle and syringe. It has to be empty before
            // the other tool is picked up, or that tool would get no bar of its own.
            if (!toolFillBar) {
                // The midpoint at y = 1 makes the bar fill from the top edge downwards, the way
                // the plunger travels when it is pressed.
                toolFillBar = makeBar("face_tool_czz_3.png", Vec2(0.5f, 1), 0);
                if (toolFillBar) {
                    toolFillBar->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
                    tool->addChild(toolFillBar, -2);
                }
            }
            if (!needlePlunger) {
                needlePlunger = Sprite::create(std::string("face_tool_czz_2.png"));
                if (needlePlunger) {
                    needlePlunger->setPosition(Vec2(size.width * 0.5f, size.height * 0.65f));
                    tool->addChild(needlePlunger, -1);
                }
            }
            // The prompt is given on the first pick only; later picks of the needle skip it.
            if (firstPickFlags[kNeedle]) {
                firstPickFlags[kNeedle] = false;
                showPrompt(needleTool, 1);
            }
            break;
        }
        case kLaser:
            setToolPicture(tool, kTools[kLaser].heldPicture);
            addJiGuangAnimation();
            // The scheduler first fires after a full interval, so the sound is started by hand
            // here and then repeated once a second until the release.
            scheduleLaserSound(0);
            schedule(schedule_selector(KM_FacialSurgeryScene::scheduleLaserSound), 1.0f);
            break;
        case kOintment:
        case kAcne:
        case kSwab:
            setToolPicture(tool, kTools[index].heldPicture);
            break;
        case kSyringe: {
            tool->setScale(0.8f);
            tool->setRotation(140);
            setToolPicture(tool, kTools[kSyringe].heldPicture);
            const engine::Size size = tool->getContentSize();
            // After the medicine is drawn a release keeps the bar and plunger on the syringe. The
            // next pick finds them here and the remaining level survives; a new bar would start at
            // 0 percent.
            if (!toolFillBar) {
                // Unlike the needle's bar this one has its midpoint at y = 0, so it fills upwards
                // while the plunger is drawn up.
                toolFillBar = makeBar("face_tool_zg_4.png", Vec2(0.5f, 0), 0);
                if (toolFillBar) {
                    toolFillBar->setAnchorPoint(Vec2(0.5f, 0));
                    toolFillBar->setPosition(Vec2(size.width * 0.5f, size.height * 0.29f));
                    tool->addChild(toolFillBar, -1);
                }
            }
            if (!syringePlunger) {
                syringePlunger = Sprite::create(std::string("face_tool_zg_2.png"));
                if (syringePlunger) {
                    syringePlunger->setAnchorPoint(Vec2(0.5f, 0.44f));
                    syringePlunger->setPosition(Vec2(size.width * 0.5f, size.height * 0.27f));
                    tool->addChild(syringePlunger, -1);
                }
            }
            // This must run before the stage check below. The finished needle leaves toolStage at
            // 2, and moveInMedicine sets it back to 0. Otherwise the wrinkle prompt would appear,
            // and be used up, before there is any medicine.
            if (firstPickFlags[kSyringe]) {
                firstPickFlags[kSyringe] = false;
                moveInMedicine();
            }
            // Stage 2 at a pick means that the medicine has just been drawn and no wrinkle has
            // been treated yet, so this is the moment to point at the wrinkles.
            if (toolStage == 2 && wrinklePromptPending) {
                wrinklePromptPending = false;
                showPrompt(syringeTool, 2);
            }
            break;
        }
        default:
            break;
    }
}

// Runs on each drag callback, so the step methods below do a hit test every time and act on the
// first position that lies in an untreated spot. They call setShow(false) right at the hit, not
// after the fade, so that the following callbacks do not treat the same spot again.
void KM_FacialSurgeryScene::didMoveSprite(KWTouchableSprite* tool) {
    // A tool that is gone compares equal to a null one.
    if (!tool) return;
    if (tool == needleTool) moveNeedle(tool);
    else if (tool == laserTool) moveLaserPen(tool);
    else if (tool == ointmentTool) moveYaoGao(tool);
    else if (tool == acneTool) moveQuDou(tool);
    else if (tool == swabTool) moveMianQian(tool);
    else if (tool == syringeTool) moveEmptyNeedle(tool);
}

// A release without a hit undoes what the pick set up and sends the tool back to its place on the
// table.
void KM_FacialSurgeryScene::didEndMovingSprite(KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    removeIconPicture();
    runSkipButtonScale(1.0f);

    // Created once for whichever case follows; each case runs it exactly once, alone or inside a
    // sequence.
    engine::FiniteTimeAction* home = engine::MoveTo::create(0.3f, toolHomes[index]);
    switch (index) {
        case kNeedle:
            setToolPicture(tool, kTools[kNeedle].picture);
            removeFillBarAndPlunger(needlePlunger);
            tool->runAction(home);
            break;
        case kLaser:
            setToolPicture(tool, kTools[kLaser].picture);
            // The pen stays touchable during a drag, so one drag can treat both moles. Whether it
            // is used up is therefore decided only when it is home again.
            tool->runAction(engine::Sequence::create(
                home, engine::CallFuncN::create([this](Node* node) { setToolTouchEnable(node); })));
            // The beam exists only while the pen is held. The pointer is cleared so that
            // moveLaserPen does not offset its hit point by a beam that has been removed.
            removeNode(laserBeam);
            laserBeam = nullptr;
            // Both are needed: the stop silences the sound now playing, and the unschedule keeps
            // the next one from starting.
            engine::AudioEngine::instance().stopEffect(laserSoundId);
            unschedule(schedule_selector(KM_FacialSurgeryScene::scheduleLaserSound));
            break;
        case kSyringe:
            // An empty syringe goes back to its upright table look without bar and plunger. A
            // filled one keeps its tilt, picture, bar and plunger and is only made smaller,
            // because the bar holds the medicine that is left.
            if (!medicineDrawn) {
                tool->setRotation(0);
                setToolPicture(tool, kTools[kSyringe].picture);
                removeFillBarAndPlunger(syringePlunger);
            } else {
                tool->setScale(0.6f);
            }
            tool->runAction(home);
            break;
        default:
            setToolPicture(tool, kTools[index].picture);
            tool->runAction(home);
            break;
    }
}

void KM_FacialSurgeryScene::setToolTouchEnable(Node* node) {
    // Two uses mean that both moles have been hit. The pen is closed here on arrival rather than
    // at the hit, where it would still be in the player's hand.
    if (node == laserTool && toolUseCounts[kLaser] == 2) laserTool->setTouchEnabled(false);
}

// --- step 0: the needle on the cheeks --------------------------------------------------------

void KM_FacialSurgeryScene::moveNeedle(KWTouchableSprite* tool) {
    // Tools and spots live on different layers, so the tool's position is converted to bodyLayer
    // space before it is compared with a spot's box.
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 2; ++i) {
        VLX_Element* cheek = spotHitAt(kCheekTag + i, point);
        if (!cheek) continue;
        currentSpot = cheek;
        cheek->setShow(false);
        // The needle stays on the cheek until its plunger is tapped. It becomes draggable again in
        // afterMoveToolCallBack, and only while a cheek is left to treat.
        tool->setTouchEnabled(false);
        // The needle snaps to the cheek and leans 30 degrees one way for the first cheek and the
        // other way for the second. On arrival afterMoveTool finds stage 0 and moves on to stage
        // 1, which allows the plunger tap.
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.3f, bodyToToolLayer(cheek->getPosition())),
                                  engine::RotateTo::create(0.3f, i == 0 ? 30.0f : -30.0f)),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, needleTool); })));
        changePrompt(i);
        return;
    }
}

void KM_FacialSurgeryScene::tapNeedlePlunger(const Vec2& needlePoint) {
    // The action flag blocks a second tap while an injection is running. It is cleared when the
    // needle is home with a cheek still to do; after the last cheek the done flag blocks taps as
    // well.
    if (!needlePlunger || toolActionFlags[kNeedle] || toolDoneFlags[kNeedle]) return;
    // Stage 1 is the needle resting on a cheek; a press during the snap would run out of step.
    if (toolStage != 1) return;
    // The plunger is a child of the needle, so its bounding box and the given point are both in
    // the needle's own space and the needle's lean needs no extra handling.
    if (!needlePlunger->getBoundingBox().containsPoint(needlePoint)) return;
    toolStage = 2;
    toolActionFlags[kNeedle] = true;
    changePrompt(2);
    const engine::Size size = needleTool->getContentSize();
    needlePlunger->runAction(engine::MoveTo::create(0.8f, Vec2(size.width * 0.5f, size.height * 0.26f)));
    // The bar takes 1.0 s plus a pause of 0.2 s. The branch without a bar waits the same 1.2 s on
    // the needle itself, so the step goes on even when the bar could not be made.
    if (toolFillBar)
        toolFillBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(1.0f, 0, 100), engine::DelayTime::create(0.2f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(needleTool, needleTool); })));
    else
        needleTool->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.2f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, needleTool); })));
    // The fade has to be shorter than the 1.2 s above. afterToolMoveToTarget counts a cheek as
    // treated only when it is fully transparent, and it looks just once per injection.
    if (currentSpot) currentSpot->runAction(engine::FadeOut::create(0.8f));
}

// --- step 1: the laser pen on the moles ---------------------------------------------------------

void KM_FacialSurgeryScene::moveLaserPen(KWTouchableSprite* tool) {
    // The pen cannot be dragged above 71 percent of the design height: at a height of 1000 a drag
    // to 800 is put back to 710. This is done before the tip is computed, so the hit test uses the
    // corrected position.
    const float ceiling = 0.71f * designSize.height;
    if (tool->getPositionY() > ceiling) tool->setPositionY(ceiling);
    Vec2 tip = tool->getPosition();
    if (laserBeam) {
        const engine::Size beam = laserBeam->getContentSize();
        // The beam reaches up and to the left, and its far corner is what burns. With the pen at
        // (500, 300) and a beam of 100 x 80 the tested point is (400, 380).
        tip = tip + Vec2(-beam.width, beam.height);
    }
    const Vec2 point = toolLayerToBody(tip);
    for (int i = 0; i < 2; ++i) {
        VLX_Element* mole = spotHitAt(kMoleTag + i, point);
        if (!mole) continue;
        toolUseCounts[kLaser] += 1;
        mole->setShow(false);
        // The faded mole itself is passed on as the node, because afterMoveTool needs its position
        // and tag to put the burn in its place.
        mole->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.2f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, laserTool); })));
        playSmokeEffect();
        return;
    }
}

// --- step 2: the ointment on the burns ------------------------------------------------------------

void KM_FacialSurgeryScene::moveYaoGao(KWTouchableSprite* tool) {
    // The burns do not exist from the start: afterMoveTool adds them as the moles vanish, and the
    // ointment is enabled only once the laser step is done.
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 2; ++i) {
        VLX_Element* burn = spotHitAt(kBurnTag + i, point);
        if (!burn) continue;
        toolUseCounts[kOintment] += 1;
        burn->setShow(false);
        tool->setTouchEnabled(false);
        // The tube stops slightly below the burn's centre: for a burn at y = 400 the target is y =
        // 392.
        const Vec2 target = bodyToToolLayer(Vec2(burn->getPositionX(), burn->getPositionY() * 0.98f));
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateTo::create(0.3f, i == 1 ? 20.0f : -20.0f),
                                  engine::MoveTo::create(0.3f, target)),
            engine::CallFuncN::create([this, burn](Node* node) { afterMoveYao(node, burn); })));
    }
}

void KM_FacialSurgeryScene::afterMoveYao(Node*, VLX_Element* burn) {
    // The gel grows on the burn while the burn fades. The tool goes home after 0.8 s, long before
    // the burn is gone at 2.0 s, so the second burn can be started while the first is still
    // fading.
    if (!burn) return;
    if (Sprite* gel = Sprite::create(std::string("face_tool_yg_2.png"))) {
        Node* parent = burn->getParent();
        const Vec2 world = parent ? parent->convertToWorldSpace(burn->getPosition()) : burn->getPosition();
        // The gel is a child of the burn and needs coordinates in the burn's own space. Going
        // through world space turns the burn's position into its anchor point there: a 60 x 40
        // burn with a centred anchor gives (30, 20).
        gel->setPosition(burn->convertToNodeSpace(world));
        gel->setRotation(burn->getRotation());
        gel->setOpacity(0);
        gel->setScale(0);
        // The gel's tag is the burn's plus 10, so the burn 5041 carries the gel 5051.
        burn->addChild(gel, 1, burn->getTag() + 10);
        gel->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f),
            engine::Spawn::create(engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, 1.0f)),
            engine::CallFuncN::create([this](Node* node) { afterMoveToolCallBack(node, ointmentTool); }),
            engine::DelayTime::create(1.0f), engine::FadeOut::create(2.0f)));
    } else {
        // Without the gel the ointment still comes home when the gel would have.
        ointmentTool->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.8f),
            engine::CallFuncN::create([this](Node* node) { afterMoveToolCallBack(node, ointmentTool); })));
    }
    // The completion check hangs on the burn's own fade, not on the tool's return, since the burn
    // must be fully transparent to count as treated.
    burn->runAction(engine::Sequence::create(
        engine::FadeOut::create(2.0f),
        engine::CallFuncN::create([this](Node* node) { afterToolMoveToTarget(node, ointmentTool); })));
}

// --- step 3: the acne needle on the pimples ---------------------------------------------------

void KM_FacialSurgeryScene::moveQuDou(KWTouchableSprite* tool) {
    // The acne needle is neither snapped nor disabled, so it stays in the hand and can go over all
    // three pimples in one drag. The step ends when the last of them has faded.
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 3; ++i) {
        VLX_Element* pimple = spotHitAt(kPimpleTag + i, point);
        if (!pimple) continue;
        pimple->setShow(false);
        pimple->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.3f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, acneTool); })));
    }
}

// --- step 4: the swab on the acne marks ------------------------------------------------------------

void KM_FacialSurgeryScene::moveMianQian(KWTouchableSprite* tool) {
    // Two chains of 0.6 s run side by side: the mark fades and then triggers the completion check,
    // while the swab scrubs six moves of 0.1 s and then goes home through afterMoveTool.
    const Vec2 point = toolLayerToBody(tool->getPosition());
    for (int i = 0; i < 3; ++i) {
        VLX_Element* mark = spotHitAt(kAcneMarkTag + i, point);
        if (!mark) continue;
        toolUseCounts[kSwab] += 1;
        mark->setShow(false);
        tool->setTouchEnabled(false);
        mark->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.6f),
            engine::CallFuncN::create([this](Node* node) { afterToolMoveToTarget(node, swabTool); })));
        const Vec2 t = bodyToToolLayer(mark->getPosition());
        // The scrub width is scaled with the layout: at a layoutScale of 1.5 the swab swings 15
        // units to each side of the mark.
        const float d = 10 * layoutScale;
        std::vector<engine::FiniteTimeAction*> scrub;
        for (int pass = 0; pass < 2; ++pass) {
            scrub.push_back(engine::MoveTo::create(0.1f, Vec2(t.x - d, t.y)));
            scrub.push_back(engine::MoveTo::create(0.1f, t));
            scrub.push_back(engine::MoveTo::create(0.1f, Vec2(t.x + d, t.y)));
        }
        scrub.push_back(engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, swabTool); }));
        tool->runAction(engine::Sequence::create(scrub));
    }
}

// --- step 5: the syringe, its bottle and the wrinkles ----------------------------------------

void KM_FacialSurgeryScene::moveInMedicine() {
    // Brings in the bottle, its cap and its liquid from beyond the right edge and resets the stage
    // for the syringe. It is called on the first pick of the syringe.
    const float W = designSize.width;
    const float H = designSize.height;
    const Vec2 rest(0.7f * W, 0.2f * H);
    if (!bottleSprite) {
        bottleSprite = Sprite::create(std::string("face_tool_mry.png"));
        if (bottleSprite) {
            bottleSprite->setPosition(Vec2(1.4f * W, 0.2f * H));
            toolLayer->addChild(bottleSprite, 1);
            bottleSprite->runAction(engine::MoveTo::create(0.1f, rest));
        }
    }
    // The cap is a separate node on toolLayer at order 5, above the bottle at order 1, so that the
    // syringe can be placed between the two.
    if (!bottleCap) {
        bottleCap = Sprite::create(std::string("face_tool_mry_3.png"));
        if (bottleCap) {
            bottleCap->setPosition(bottleSprite ? bottleSprite->getPosition() : Vec2(1.4f * W, 0.2f * H));
            toolLayer->addChild(bottleCap, 5);
            bottleCap->runAction(engine::MoveTo::create(0.1f, rest));
        }
    }
    if (!bottleLiquidBar && bottleSprite) {
        bottleLiquidBar = makeBar("face_tool_mry_2.png", Vec2(0.5f, 1), 100);
        if (bottleLiquidBar) {
            const engine::Size size = bottleSprite->getContentSize();
            bottleLiquidBar->setPosition(Vec2(size.width / 2, size.height / 2));
            bottleSprite->addChild(bottleLiquidBar, 1);
        }
    }
    showPrompt(bottleSprite, 0);
    // Stage 0 now means that the syringe is waiting to be brought to the bottle. The needle, which
    // used the same counter, has left it at 2.
    toolStage = 0;
}

void KM_FacialSurgeryScene::moveEmptyNeedle(KWTouchableSprite* tool) {
    // The syringe has two jobs, split by medicineDrawn: before the medicine is drawn it reacts to
    // the bottle only, afterwards to the wrinkles only.
    if (bottleSprite && !medicineDrawn && bottleSprite->getBoundingBox().containsPoint(tool->getPosition())) {
        syringeInUse = true;
        tool->setTouchEnabled(false);
        // Order 3 lies between the bottle (1) and its cap (5), so the syringe passes in front of
        // the one and behind the other. Once injections begin, afterMoveToolCallBack moves it to
        // 6.
        tool->setLocalZOrder(3);
        const Vec2 bottle = bottleSprite->getPosition();
        const float bh = bottleSprite->getContentSize().height;
        const float sh = tool->getContentSize().height;
        // The syringe first stands upright on top of the bottle and then moves to 0.96 bottle
        // heights above its centre. With the bottle at y = 200 and 200 high and a syringe 300
        // high, it goes to 450 and then to 392.
        tool->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.3f, Vec2(bottle.x, bottle.y + 0.5f * bh + 0.5f * sh)),
                                  engine::RotateTo::create(0.3f, 0)),
            engine::DelayTime::create(0.3f), engine::MoveTo::create(0.8f, Vec2(bottle.x, bottle.y + 1.2f * 0.8f * bh)),
            engine::DelayTime::create(0.3f),
            engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, syringeTool); })));
        return;
    }
    if (!medicineDrawn) return;

    const engine::Size size = tool->getContentSize();
    // The tested point is the middle of the syringe's lower edge, taken through world space
    // because the syringe is tilted and scaled. Its plain position would be far from the needle's
    // end.
    savedPoint = tool->convertToWorldSpace(Vec2(0.5f * size.width, 0));
    const Vec2 point = bodyLayer->convertToNodeSpace(savedPoint);
    struct Offset {
        float x, y, wrinkleY;
    };
    // Where the syringe rests beside each wrinkle: x in syringe widths; y in syringe heights
    // plus wrinkle heights.
    constexpr Offset kOffsets[kWrinkleCount] = {
        {0.8f, -0.5f, 1.0f}, {0.94f, -0.5f * 0.8f, 1.2f}, {-0.9f, -0.47f * 0.8f, 1.3f},
        {0.8f, -0.5f, 0.8f}, {0.9f, -0.5f, 0.8f}};
    for (int i = 0; i < kWrinkleCount; ++i) {
        VLX_Element* wrinkle = spotHitAt(kWrinkleTag + i, point);
        if (!wrinkle) continue;
        // The stage is set at the hit, before the syringe has arrived, and tapSyringePlunger
        // already accepts stage 3. Switching off the scene's touches below is what keeps a tap
        // from injecting in mid-move; afterMoveTool switches them on again on arrival.
        toolStage = 3;
        wrinkle->setShow(false);
        tool->setTouchEnabled(false);
        setTouchEnabled(false);
        const float wh = wrinkle->getContentSize().height;
        // For the first wrinkle, a syringe of 100 x 300 and a wrinkle 20 high give x = 0.8 * 100 =
        // 80 and y = -0.5 * 300 + 1.0 * 20 = -130, counted from the wrinkle's position.
        const Vec2 offset(kOffsets[i].x * size.width, kOffsets[i].y * size.height + kOffsets[i].wrinkleY * wh);
        const Vec2 target = bodyToToolLayer(wrinkle->getPosition() + offset);
        engine::FiniteTimeAction* move = engine::MoveTo::create(0.3f, target);
        // The third wrinkle is reached from the other side, so the tilt is mirrored: 220 is 360 -
        // 140. The way home turns the syringe back to 140.
        if (i == 2) move = engine::Spawn::create(move, engine::RotateTo::create(0.3f, 220));
        tool->runAction(engine::Sequence::create(
            move, engine::CallFuncN::create([this](Node* node) { afterMoveTool(node, syringeTool); })));
        currentWrinkle = wrinkle;
        // Prompt slots 3 to 7 belong to the five wrinkles, in the order of their tags.
        changePrompt(i + 3);
        return;
    }
}

void KM_FacialSurgeryScene::tapSyringePlunger(const Vec2& syringePoint) {
    // One tap method serves both uses of the plunger: drawing at stage 1 and injecting at stage 3.
    // At other stages a tap does nothing. The action flag is released only when the syringe is
    // home again.
    if (!syringePlunger || toolActionFlags[kSyringe] || toolDoneFlags[kSyringe]) return;
    if (!syringePlunger->getBoundingBox().containsPoint(syringePoint)) return;
    const float barHeight = toolFillBar ? toolFillBar->getContentSize().height : 0;
    if (toolStage == 1 && !medicineDrawn) {
        toolActionFlags[kSyringe] = true;
        toolStage = 2;
        changePrompt(2);
        // The plunger rises by one bar height in the same 0.8 s in which the bar fills, so the two
        // stay together.
        syringePlunger->runAction(engine::MoveBy::create(0.8f, Vec2(0, barHeight)));
        // Without a bar the syringe itself runs a delay of equal length, so the stage after it is
        // still reached.
        engine::Node* runner = toolFillBar ? static_cast<Node*>(toolFillBar) : syringeTool;
        engine::FiniteTimeAction* fill = toolFillBar ? static_cast<engine::FiniteTimeAction*>(
                                                           engine::ProgressFromTo::create(0.8f, 0, 100))
                                                     : engine::DelayTime::create(0.8f);
        runner->runAction(engine::Sequence::create(
            fill, engine::DelayTime::create(0.3f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(syringeTool, syringeTool); })));
        return;
    }
    if (toolStage == 3 && medicineDrawn) {
        if (wrinkleInjections >= 6) return;
        // n counts the injections from 1. It picks the section of the bar to empty and tells when
        // the last wrinkle is reached.
        const int n = ++wrinkleInjections;
        if (n == kWrinkleCount) {
            // The last injection: nothing may leave the scene under it.
            if (toolBar) toolBar->setAllButtonTouchEnable(false);
            if (miniGameButton) miniGameButton->setEnabled(false);
            if (toolsBook) toolsBook->setBookIsOpen(false);
        }
        // Counted at the tap. When the syringe gets home, this number decides whether it can be
        // picked up again and whether the step is complete.
        toolUseCounts[kSyringe] += 1;
        toolStage = 4;
        toolActionFlags[kSyringe] = true;
        changePrompt(1);
        // Five steps down make up for the one full bar height the plunger rose when drawing: a bar
        // 100 high gives 20 for each injection.
        const float step = barHeight / kWrinkleCount;
        syringePlunger->runAction(engine::MoveBy::create(0.8f, Vec2(0, -step)));
        // Each injection empties a fifth of the bar, so the fifth leaves it at 0 %.
        const float p = 100.0f / kWrinkleCount;
        engine::Node* runner = toolFillBar ? static_cast<Node*>(toolFillBar) : syringeTool;
        // The second injection runs the bar from 100 - 1 * 20 = 80 down to 100 - 2 * 20 = 60.
        engine::FiniteTimeAction* empty =
            toolFillBar ? static_cast<engine::FiniteTimeAction*>(
                              engine::ProgressFromTo::create(0.8f, 100 - (n - 1) * p, 100 - n * p))
                        : engine::DelayTime::create(0.8f);
        runner->runAction(engine::Sequence::create(
            empty, engine::DelayTime::create(0.2f),
            engine::CallFuncN::create([this](Node*) { afterMoveTool(syringeTool, syringeTool); })));
        if (currentWrinkle) currentWrinkle->runAction(engine::FadeOut::create(0.8f));
    }
}

void KM_FacialSurgeryScene::removeSp(Node* node) {
    // The null test comes first because a bottle pointer whose node is gone would compare equal to
    // a null node.
    if (!node || node != bottleSprite) return;
    removeNode(bottleLiquidBar);
    bottleLiquidBar = nullptr;
    removeNode(bottleCap);
    bottleCap = nullptr;
    // Its arrow, if still shown, goes with it.
    if (promptArrows[8] && promptArrows[8]->getParent() == bottleSprite) changePrompt(8);
    removeNode(bottleSprite);
    bottleSprite = nullptr;
}

// --- the stages after a move or a plunger action ----------------------------------------------

void KM_FacialSurgeryScene::afterMoveTool(Node* node, KWTouchableSprite* tool) {
    // The shared continuation of the steps. For needle and syringe toolStage tells which part has
    // just ended; the other tools have a single continuation each.
    if (tool == needleTool) {
        if (toolStage == 0) {
            toolStage = 1;
            showPrompt(needleTool, 2);
        } else if (toolStage == 2) {
            // The check comes before the way home because afterMoveToolCallBack reads the done
            // flag to decide whether the needle may be used again.
            afterToolMoveToTarget(needleTool, needleTool);
            needleTool->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, toolHomes[kNeedle]),
                engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, needleTool); })));
        }
    } else if (tool == laserTool || tool == acneTool) {
        // node is the mole or pimple that has just faded: its burn or acne mark appears there.
        auto* spot = dynamic_cast<VLX_Element*>(node);
        Node* parent = spot ? spot->getParent() : nullptr;
        if (!parent) return;
        const bool laser = tool == laserTool;
        VLX_Element* mark = VLX_Element::spriteWithFileName(laser ? "face_problem_z_2.png" : "face_problem_dou_2.png");
        if (mark) {
            mark->setPosition(spot->getPosition());
            // The new spot's tag is derived from the old one: mole 5021 leaves burn 5041, and
            // pimple 5012 leaves acne mark 5062. The ointment and swab steps look their spots up
            // by these tags.
            parent->addChild(mark, 3, spot->getTag() + (laser ? 20 : 50));
            mark->setScale(0);
            mark->runAction(engine::ScaleTo::create(0.3f, 1.0f));
        }
        afterToolMoveToTarget(node, tool);
    } else if (tool == swabTool) {
        // The third use leaves the swab disabled for good; before that it can be picked up again
        // while still on its way home.
        swabTool->setTouchEnabled(toolUseCounts[kSwab] < 3);
        swabTool->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, toolHomes[kSwab]),
            engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, swabTool); })));
    } else if (tool == syringeTool) {
        const float W = designSize.width;
        switch (toolStage) {
            // The syringe is in place at the bottle. Its arrow in slot 8 is taken away and stage 1
            // lets the plunger be tapped.
            case 0:
                changePrompt(8);
                toolStage = 1;
                showPrompt(syringeTool, 1);
                break;
            // The medicine is in. The syringe goes home tilted and small while bottle and cap
            // slide out to the right; removeSp deletes them when the bottle's slide ends.
            case 2:
                removeIconPicture();
                syringeTool->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveTo::create(0.3f, toolHomes[kSyringe]),
                                          engine::RotateTo::create(0.3f, 140), engine::ScaleTo::create(0.3f, 0.6f)),
                    engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, syringeTool); })));
                if (bottleSprite)
                    bottleSprite->runAction(engine::Sequence::create(
                        engine::MoveTo::create(0.3f, Vec2(1.3f * W, bottleSprite->getPositionY())),
                        engine::CallFuncN::create([this](Node* n) { removeSp(n); })));
                if (bottleCap) bottleCap->runAction(engine::MoveTo::create(0.3f, Vec2(1.3f * W, bottleCap->getPositionY())));
                break;
            // The syringe rests at a wrinkle. Only now are the scene's touches, switched off in
            // moveEmptyNeedle, accepted again for the plunger.
            case 3:
                showPrompt(syringeTool, 3);
                setTouchEnabled(true);
                break;
            case 4:
                removeIconPicture();
                syringeTool->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveTo::create(0.3f, toolHomes[kSyringe]),
                                          engine::RotateTo::create(0.3f, 140)),
                    engine::CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, syringeTool); })));
                break;
            default:
                break;
        }
    }
}

void KM_FacialSurgeryScene::afterMoveToolCallBack(Node*, KWTouchableSprite* tool) {
    // Brings the skip button back, for a tool that a step disabled in mid-drag and sent home
    // itself.
    runSkipButtonScale(1.0f);
    if (tool == needleTool) {
        needleTool->setRotation(0);
        setToolPicture(needleTool, kTools[kNeedle].picture);
        removeFillBarAndPlunger(needlePlunger);
        // With a cheek left the needle starts over at stage 0. After the last one it stays
        // disabled, and toolStage keeps the value 2 until moveInMedicine resets it.
        if (!toolDoneFlags[kNeedle]) {
            toolStage = 0;
            needleTool->setTouchEnabled(true);
            toolActionFlags[kNeedle] = false;
        }
    } else if (tool == ointmentTool) {
        removeIconPicture();
        ointmentTool->setRotation(0);
        // The tube is opened again after the first burn and stays closed after the second.
        ointmentTool->setTouchEnabled(toolUseCounts[kOintment] < 2);
        setToolPicture(ointmentTool, kTools[kOintment].picture);
        ointmentTool->runAction(engine::MoveTo::create(0.3f, toolHomes[kOintment]));
    } else if (tool == swabTool) {
        setToolPicture(swabTool, kTools[kSwab].picture);
    } else if (tool == syringeTool) {
        syringeTool->setTouchEnabled(toolUseCounts[kSyringe] < kWrinkleCount);
        if (toolStage == 2) {
            // Set only when the filled syringe is home. The stage deliberately stays at 2 here,
            // since the next pick uses it to show the wrinkle prompt.
            medicineDrawn = true;
        } else if (toolStage == 4) {
            syringeTool->setScale(0.6f);
            toolStage = 0;
            syringeTool->setLocalZOrder(6);
        }
        toolActionFlags[kSyringe] = false;
        afterToolMoveToTarget(syringeTool, syringeTool);
    }
}

// Closes a tool's step once its last spot is gone: sets the done flag, opens the next tool and
// credits this one in the tools book. It is called after each treated spot and returns early while
// work is left.
void KM_FacialSurgeryScene::afterToolMoveToTarget(Node*, KWTouchableSprite* tool) {
    const int index = toolIndexOf(tool);
    if (index < 0) return;
    if (tool == needleTool || tool == swabTool) removeIconPicture();
    // A finished tool is not credited a second time.
    if (toolDoneFlags[index]) return;

    // A spot counts as gone when it is transparent or missing. Burns and acne marks are missing
    // until the step before creates them, so these checks rely on the tools being opened in order.
    auto allGone = [this](int firstTag, int count) {
        for (int k = 0; k < count; ++k)
            if (!isSpotGone(firstTag + k)) return false;
        return true;
    };
    switch (index) {
        case kNeedle:
            if (!allGone(kCheekTag, 2)) return;
            toolDoneFlags[kNeedle] = true;
            setToolStatus(true, laserTool);
            break;
        case kLaser:
            if (!allGone(kMoleTag, 2)) return;
            toolDoneFlags[kLaser] = true;
            setToolStatus(true, ointmentTool);
            break;
        case kOintment:
            if (!allGone(kBurnTag, 2)) return;
            toolDoneFlags[kOintment] = true;
            setToolStatus(true, acneTool);
            break;
        case kAcne:
            if (!allGone(kPimpleTag, 3)) return;
            toolDoneFlags[kAcne] = true;
            // The last pimple does not enable a tool directly; the table first changes to its
            // second page with swab and syringe.
            moveTool();
            break;
        case kSwab:
            if (!allGone(kAcneMarkTag, 3)) return;
            toolDoneFlags[kSwab] = true;
            setToolStatus(true, syringeTool);
            break;
        case kSyringe:
            // The syringe is judged by its number of injections, not by the wrinkles' opacity. One
            // injection per wrinkle makes five.
            if (toolUseCounts[kSyringe] != kWrinkleCount) return;
            toolDoneFlags[kSyringe] = true;
            syringeInUse = false;
            if (toolBar && toolBar->skipButton) toolBar->skipButton->setVisible(false);
            break;
        default:
            return;
    }
    // Reached only when this call has just completed the tool, since the unfinished cases return
    // above.
    if (toolsBook) toolsBook->setHavedUsedToolItemIndex(index);
    // The syringe is the last tool, so its completion starts the same finish chain as the next
    // button.
    if (index == kSyringe) onToolBarClickNextCoins();
}

// --- the scene's own touches: the lock and the plungers -------------------------------------

bool KM_FacialSurgeryScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A touch on the syringe before it has been bought opens the purchase dialog; a success comes
    // back through onToolPurchaseSucceeded.
    if (syringeTool && !syringeUnlocked() && OperationFrame::touchHits(touch, syringeTool))
        OperationFrame::openUnlockDialog(kSyringePrice, kTools[kSyringe].bookIcon, 0, this);
    // The touch is converted into each tool's own space, where its plunger's box is defined. Both
    // plungers are tried, and their own guards turn away taps at the wrong stage.
    if (needleTool) tapNeedlePlunger(TQUtilities::getPointInParentNode(touch, needleTool));
    if (syringeTool) tapSyringePlunger(TQUtilities::getPointInParentNode(touch, syringeTool));
    return true;
}

void KM_FacialSurgeryScene::onTouchMoved(engine::Touch*, engine::Event*) {}

void KM_FacialSurgeryScene::onTouchEnded(engine::Touch*, engine::Event*) {}

// --- finish, skip and the dialogs ---------------------------------------------------------------

void KM_FacialSurgeryScene::onToolBarClickAddCoins() {}

// Start of the finish chain: the balloons, then CheerfulBalloonActionEnd opens the
// congratulations, whose OK opens the tools book, and onAllToolsHavedUsed leaves the scene. It is
// run by the next button and by the last injection.
void KM_FacialSurgeryScene::onToolBarClickNextCoins() {
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(4);
    shared->setIsPassLevelFourth(true, 1);
    finished = true;
    if (toolBar && toolBar->nextButton) {
        // An animation stopped halfway could leave the button at an odd size, so the scale is set
        // back as well.
        toolBar->nextButton->stopAllActions();
        toolBar->nextButton->setScale(1.0f);
    }
    shared->setToolsArray(toolRecords.get());
    OperationFrame::openBalloons(nullptr, this);
}

void KM_FacialSurgeryScene::CheerfulBalloonActionEnd() {
    OperationFrame::openCongratulations(false, this);
}

void KM_FacialSurgeryScene::okCongratulationsAlert() {
    // The book is opened with the top bar locked, so its buttons cannot start another chain behind
    // the dialog.
    if (toolsBook) toolsBook->showDialog(true);
    if (toolBar) toolBar->setAllButtonTouchEnable(false);
}

void KM_FacialSurgeryScene::closeCongratulationsAlert() {
    // Closing the dialog keeps the player in the scene, so skip and next are made usable again.
    if (!toolBar) return;
    if (toolBar->skipButton) toolBar->skipButton->setEnabled(true);
    if (toolBar->nextButton) toolBar->nextButton->setEnabled(true);
}

void KM_FacialSurgeryScene::onToolBarClickSkipCoins() {
    // Skipping goes straight to the congratulations without the balloons. finished is set to
    // false, which also takes back an earlier true, because onAllToolsHavedUsed hands it to
    // leaveOperation.
    OperationFrame::playButtonSound();
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setSceneId(1);
    shared->setIsPassLevelFourth(true, 1);
    shared->setToolsArray(toolRecords.get());
    finished = false;
    OperationFrame::openCongratulations(true, this);
}

void KM_FacialSurgeryScene::onToolPurchaseSucceeded(int) {
    if (lockSprite) lockSprite->setVisible(false);
    // Buying early must not break the order of the steps: the syringe becomes touchable here only
    // if the swab is done. Otherwise that waits for the end of the swab step.
    if (toolDoneFlags[kSwab] && syringeTool) syringeTool->setTouchEnabled(true);
    // The purchase is stored first, and then listeners are told that the number of coins has
    // changed.
    OperationFrame::storeUnlocked(GameKeys::unlock_emptyNeedle);
    engine::NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

void KM_FacialSurgeryScene::onToolClosePurchaseCoins() {}

void KM_FacialSurgeryScene::onAllToolsHavedUsed() {
    // Only the first call leaves the scene; repeated calls from the book are ignored.
    if (leaving) return;
    leaving = true;
    OperationFrame::leaveOperation(finished);
}
