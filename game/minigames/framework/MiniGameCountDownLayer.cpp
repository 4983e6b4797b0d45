// The count-down overlay: four one-second steps on one sprite, then the game's start.
#include "game/minigames/framework/MiniGameCountDownLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/app/AppGlobals.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"

using namespace engine;
using namespace MiniGameScreenParts;

// The delegate is set after create() has already started the first step. That is early enough,
// since it is first read in actionEndCallback(), once all the steps have run.
Node* MiniGameCountDownLayer::scene(MiniGameCountDownFinishedDelegate* delegate) {
    Scene* holder = Scene::create();
    if (!holder) return nullptr;
    MiniGameCountDownLayer* layer = MiniGameCountDownLayer::create();
    if (layer) {
        holder->addChild(layer, 1);
        layer->setDelegate(delegate);
    }
    return holder;
}

bool MiniGameCountDownLayer::init() {
    QXAD::showAD(true);
    if (!Layer::init()) return false;
    popLayer = addModalLayer(this);
    const Size design = kMiniGameSizeDevice;
    stepSprite = Sprite::create(MiniGameUtil::getUICommonPath("daojishi_3.png"));
    if (stepSprite) {
        stepSprite->setPosition(design.width / 2, design.height / 2);
        // Each step starts at half size, because runStep() grows the sprite to 1.5 while it fades.
        stepSprite->setScale(0.5f);
        if (popLayer)
            popLayer->addChild(stepSprite);
        else
            addChild(stepSprite);
        // The callbacks are named after the picture that has just finished: action3Callback() runs
        // when the 3 has faded and brings in the 2.
        runStep(stepSprite, &MiniGameCountDownLayer::action3Callback);
    } else {
        // Without the picture the steps still take their time, so the game starts as usual.
        logError("MiniGameCountDownLayer: no count-down picture; counting down unseen");
        // One wait of four steps covers 3, 2, 1 and GO, so the game starts at the same moment as
        // with the pictures.
        runAction(Sequence::create(DelayTime::create(4 * kStepSeconds),
                                   CallFunc::create([this] { actionEndCallback(nullptr); }), nullptr));
    }
    // This is the sound of the first step; the later steps get theirs from nextStep().
    playSound(kStepSound);
    return true;
}

void MiniGameCountDownLayer::runStep(Node* node, void (MiniGameCountDownLayer::*next)(Node*)) {
    // The callback runs from the action manager, which keeps this overlay alive around it.
    node->runAction(Sequence::create(Spawn::create(ScaleTo::create(kStepSeconds, 1.5f), FadeOut::create(kStepSeconds), nullptr),
                                     CallFuncN::create([this, next](Node* n) { (this->*next)(n); }), nullptr));
}

void MiniGameCountDownLayer::nextStep(Node* node, const char* picture, const char* sound,
                                      void (MiniGameCountDownLayer::*next)(Node*)) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    // The rectangle keeps the size of the picture shown so far, so the whole count uses the first
    // picture's size. If that is 200 by 200, only a 200 by 200 area of each later picture is
    // shown.
    const Rect firstRect(0, 0, sprite->getTextureRect().size.width, sprite->getTextureRect().size.height);
    // If the new picture cannot be loaded, the old one stays and the step still runs, so the
    // timing holds.
    if (SpriteFrame* frame = SpriteFrame::create(MiniGameUtil::getUICommonPath(picture), firstRect))
        sprite->setSpriteFrame(frame);
    // The previous step left the sprite at scale 1.5 and opacity 0; without these two resets the
    // new picture would stay invisible.
    sprite->setScale(0.5f);
    sprite->setOpacity(255);
    playSound(sound);
    runStep(sprite, next);
}

void MiniGameCountDownLayer::action3Callback(Node* node) {
    nextStep(node, "daojishi_2.png", kStepSound, &MiniGameCountDownLayer::action2Callback);
}

void MiniGameCountDownLayer::action2Callback(Node* node) {
    nextStep(node, "daojishi_1.png", kStepSound, &MiniGameCountDownLayer::action1Callback);
}

// GO is a full step with its own sound, so the game starts only when it has faded.
void MiniGameCountDownLayer::action1Callback(Node* node) {
    nextStep(node, "GO.png", kGoSound, &MiniGameCountDownLayer::actionEndCallback);
}

void MiniGameCountDownLayer::actionEndCallback(Node*) {
    // The flag is set before the delegate is called, so goStart() runs at most once, even if this
    // is entered again from inside it.
    if (finished) return;
    finished = true;
    RefPtr<MiniGameCountDownLayer> keep(this);  // the delegate may rebuild the scene around us
    // The game is started while the overlay is still in place; without a delegate the overlay just
    // closes.
    if (delegate) delegate->goStart();
    close();
}

// Takes the overlay out of its holder, which stays wherever the caller put it; the cleanup also
// stops the overlay's remaining actions.
void MiniGameCountDownLayer::close() { removeFromParentAndCleanup(true); }
