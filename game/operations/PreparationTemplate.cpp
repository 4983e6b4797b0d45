// The patient, the table, the syringe and the prompts as the preparation scenes share them.
#include "game/operations/PreparationTemplate.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/hall/KM_CommonTopToolBarLayer.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/KWTouchableSprite.h"

namespace PreparationTemplate {

using namespace engine;

// Builds the nodes that several preparation scenes have in common and switches the syringe between
// its resting and its held look. No state is kept here: the functions work on the layers, makers
// and weak pointers that the caller passes in. A maker may answer null, in which case that piece
// is left out and the rest is still built. The points from toolHomes are read by index in
// addTools, so their order matters. The gauge and plunger made by pickUpSyringe live until
// putBackSyringe or removeNeedleParts takes them away through the same two pointers.
PatientParts addPatient(int p, const PartMaker& part) {
    PatientParts parts;
    part(format("body_body_%d.png", 3 * p - 2), 320, 480);
    part("body_ssm_2.png", 316, 382);
    parts.face = part(format("body_face_%d.png", p), 322, 512);
    part(format("body_hair_%d.png", 2 * p - 1), 320, 502);
    parts.expression = part(format("body_bq_%d.png", p), 322, 428);
    part("body_ssm_1.png", 320, 602);
    // The sleeves hang on the gown's lower corners, so they are made after it and left out without
    // it. The left one is anchored at its lower right corner, the right one at its lower left. A
    // gown 200 wide at x 320 gives sleeve edges at 220 and 420.
    if (Sprite* gown = part("body_ssf_1.png", 320, 480)) {
        const Vec2 g = gown->getPosition();
        const Size size = gown->getContentSize();
        if (Sprite* left = part("body_ssf_2.png", 0, 0)) {
            left->setAnchorPoint(Vec2(1, 0));
            left->setPosition(g.x - 0.5f * size.width, g.y - 0.5f * size.height);
        }
        if (Sprite* right = part("body_ssf_3.png", 0, 0)) {
            right->setAnchorPoint(Vec2(0, 0));
            right->setPosition(g.x + 0.5f * size.width, g.y - 0.5f * size.height);
        }
    }
    return parts;
}

Sprite* addTable(Layer* bodyLayer, const Size& design, const PictureMaker& picture) {
    const float W = design.width, H = design.height;
    Sprite* desk = picture("ui_table.jpg");
    if (desk) {
        desk->setAnchorPoint(Vec2(0.5f, 1));
        desk->setPosition(0.5f * W, 0.17f * H);
        // Stretches the width alone: a design of 640 by 960 gives a factor of 1.5.
        desk->setScaleX(H / W);
        bodyLayer->addChild(desk, 3);
    }
    if (Sprite* stand = picture("ui_zb.png")) {
        stand->setAnchorPoint(Vec2(0.5f, 0));
        stand->setPosition(0.5f * W, 0.18f * H);
        bodyLayer->addChild(stand, 1);
    }
    return desk;
}

std::vector<Vec2> toolHomes(const Size& design) {
    const float W = design.width, H = design.height;
    // The index is the contract with addTools, which takes entries 1 to 4 for syringe, pen, cloth
    // and lamp; entry 0 is left to the caller.
    return {Vec2(0.15f * W, 0.12f * H), Vec2(0.40f * W, 0.23f * H), Vec2(0.54f * W, 0.17f * H),
            Vec2(0.85f * W, 0.15f * H), Vec2(0.85f * W, 0.65f * H)};
}

TableTools addTools(Layer* toolLayer, const std::vector<Vec2>& homes, KWTouchableSpriteDelegate* delegate,
                    const ToolMaker& make) {
    auto lay = [&](size_t index, const char* picture, const Vec2& anchor, float rotation) -> KWTouchableSprite* {
        KWTouchableSprite* tool = make(picture);
        if (!tool) return nullptr;
        tool->setDelegate(delegate);
        tool->setAnchorPoint(anchor);
        // An index past the end of a short list puts the tool at the origin instead of reading
        // outside the vector.
        tool->setPosition(index < homes.size() ? homes[index] : Vec2());
        tool->setRotation(rotation);
        OperationFrame::setToolWaiting(tool);
        toolLayer->addChild(tool, 1);
        return tool;
    };
    TableTools tools;
    tools.needle = lay(1, "nose_ui_yzg.png", Vec2(0.5f, 0.9815951f), 0);
    tools.pen = lay(2, "nose_tool_b.png", Vec2(0.5f, 0.9836066f), -30);
    tools.cloth = lay(3, "nose_ui_mj.png", Vec2(0.5f, 0.5f), 0);
    tools.lamp = lay(4, "mouth_tool_ssde.png", Vec2(0.10760668f, 0.6980728f), 0);
    return tools;
}

void placeMiniGameButton(MenuItemImage* button, float layoutScale) {
    if (!button || !button->getParent()) return;
    const Size size = button->getContentSize();
    // Moves the parent menu and not the button, which is why a button without a parent is left
    // alone. At scale 1 a button 80 high gives y = 240.
    button->getParent()->setPosition(0.5f * size.width, 200 * layoutScale + 0.5f * size.height);
}

void setLampLock(KM_CommonTopToolBarLayer* toolBar, MenuItemImage* miniGameButton, bool locked) {
    if (toolBar) toolBar->setAllButtonTouchEnable(!locked);
    if (miniGameButton) miniGameButton->setEnabled(!locked);
}

std::vector<std::string> faceFrames(int patient, std::initializer_list<const char*> suffixes) {
    std::vector<std::string> files;
    for (const char* suffix : suffixes) files.push_back(format("body_bq_%d%s.png", patient, suffix));
    return files;
}

void pickUpSyringe(KWTouchableSprite* syringe, engine::WeakNodePtr<engine::ProgressTimer>& liquid, engine::WeakNodePtr<engine::Sprite>& plunger,
                   const PictureMaker& picture) {
    syringe->setRotation(30);
    syringe->setTexture(std::string("nose_tool_zt.png"));
    const Size size = syringe->getContentSize();
    // The weak pointer tells whether a gauge exists already, so picking the syringe up again does
    // not stack a second one.
    if (!liquid) {
        if (Sprite* gauge = picture("nose_tool_zt_3.png")) {
            if ((liquid = ProgressTimer::create(gauge))) {
                liquid->setType(ProgressTimer::Type::Bar);
                // The bar changes in height alone, and the midpoint at the top holds its upper
                // edge still: as the percentage falls, the lower edge rises.
                liquid->setBarChangeRate(Vec2(0, 1));
                liquid->setMidpoint(Vec2(0.5f, 1));
                liquid->setPosition(0.5f * size.width, 0.6f * size.height);
                liquid->setPercentage(100);
                // A negative z draws the gauge behind the syringe's own picture.
                syringe->addChild(liquid, -1);
            }
        }
    }
    if (!plunger && (plunger = picture("nose_tool_zt_2.png"))) {
        plunger->setPosition(0.5f * size.width, 0.5f * size.height);
        syringe->addChild(plunger, -1);
    }
}

void removeNeedleParts(engine::WeakNodePtr<engine::ProgressTimer>& liquid, engine::WeakNodePtr<engine::Sprite>& plunger) {
    if (liquid) liquid->removeFromParentAndCleanup(true);
    if (plunger) plunger->removeFromParentAndCleanup(true);
    // Clearing both pointers lets the next pickUpSyringe build new parts.
    liquid = nullptr;
    plunger = nullptr;
}

void putBackSyringe(KWTouchableSprite* syringe, const Vec2& home, engine::WeakNodePtr<engine::ProgressTimer>& liquid, engine::WeakNodePtr<engine::Sprite>& plunger) {
    syringe->setRotation(0);
    syringe->setTexture(std::string("nose_ui_yzg.png"));
    // Turn and picture change at once while the way home takes 0.3 s, so the syringe already looks
    // empty as it travels.
    syringe->runAction(MoveTo::create(0.3f, home));
    removeNeedleParts(liquid, plunger);
}

void removePrompt(engine::WeakNodePtr<engine::Sprite>& prompt) {
    if (!prompt) return;
    prompt->stopAllActions();
    prompt->removeFromParentAndCleanup(true);
    prompt = nullptr;
}

}  // namespace PreparationTemplate
