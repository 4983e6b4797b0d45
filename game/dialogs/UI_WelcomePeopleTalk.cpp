// The patient greeting.
#include "game/dialogs/UI_WelcomePeopleTalk.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/ui/TQPopLayer.h"

using namespace engine;

namespace {

// A picture, or an empty sprite (logged) so the greeting still runs and can be closed.
Sprite* pictureOrEmpty(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    logWarning("UI_WelcomePeopleTalk: picture \"%s\" missing; an empty one stands in", file.c_str());
    return Sprite::create();
}

}  // namespace

// The greeting runs itself once created. init() starts the slide-in, whose end calls
// afterWelcomePeopleMoveToTargetCallBack() to grow the bubble. The first touch sets `leaving` and
// queues the exit and removeSp(), which reports to the delegate and takes the layer out of the
// tree.
UI_WelcomePeopleTalk* UI_WelcomePeopleTalk::create(int patient, bool b, bool c) {
    return createAutoreleased<UI_WelcomePeopleTalk>(patient, b, c);
}

UI_WelcomePeopleTalk::~UI_WelcomePeopleTalk() {
    // The listener's callbacks capture `this`, so it must not outlive the greeting. It is null
    // when init() failed before making it.
    if (buildListener) EventDispatcher::instance().removeEventListener(buildListener.get());
}

bool UI_WelcomePeopleTalk::init(int patient, bool b, bool c) {
    if (!Layer::init()) return false;
    designSize = kSizeDevice;
    // Cleared during creation, so the delegate has to be set on the finished greeting.
    delegate = nullptr;
    keyMovePosition = Vec2(0, 0);
    const float W = designSize.width;

    popLayer = TQUI::TQPopLayer::create();
    if (!popLayer) {
        logError("UI_WelcomePeopleTalk: the modal layer could not be made");
        return false;
    }
    popLayer->setIsSelfDismiss(false);
    addChild(popLayer, -1);
    const Size window = Director::instance().getWinSize();
    blackLayer = LayerColor::create(Color4B(0, 0, 0, 0), window.width, window.height);
    if (blackLayer) {
        blackLayer->setAnchorPoint(Vec2(0, 0));
        blackLayer->setPosition(0, 0);
        blackLayer->runAction(FadeTo::create(0.3f, 150));
        popLayer->addChild(blackLayer);
    }

    portrait = pictureOrEmpty(engine::format("ui_smtr_%d.png", patient));
    const float pw = portrait->getContentSize().width;
    // With the anchor set below, a portrait of 400 x 500 rests at x = 180: its left edge is at -20
    // and its bottom edge at -100, both slightly outside the design.
    const Vec2 portraitHome(0.45f * pw, 0);
    portrait->setAnchorPoint(Vec2(0.5f, 0.2f));
    portrait->setPosition(portraitHome);
    addChild(portrait, 2);

    bubble = pictureOrEmpty("MiniGameTip/ui_dhk.png");
    const Size bs = bubble->getContentSize();
    // Starts at scale 0 and, with its anchor in the lower left corner, grows out of that corner.
    bubble->setScale(0);
    bubble->setAnchorPoint(Vec2(0, 0));
    // The bubble's corner sits on a point of the portrait, taken with the portrait at home.
    const Size ps = portrait->getContentSize();
    // The offset 234, 408 counts from the portrait's lower left corner. For a portrait of 400 x
    // 500 the bubble's corner lands at 180 - 200 + 234 = 214 and 0 - 100 + 408 = 308.
    bubble->setPosition(portraitHome.x - 0.5f * ps.width + 234, portraitHome.y - 0.2f * ps.height + 408);
    addChild(bubble, 2);

    const char* text = "MiniGameTip/ui_dhnr1.png";
    // The text's centre as a share of the bubble's width, slightly right of the middle; the value
    // goes with the chosen picture. `c` is tested first, so `b` does not matter when `c` is true.
    float f = 0.53f;
    if (c) {
        text = "MiniGameTip/ui_dhnr3.png";
        f = 0.52f;
    } else if (!b) {
        text = "MiniGameTip/ui_dhnr2.png";
        f = 0.52f;
    }
    textSprite = Sprite::create(text);
    if (textSprite) {
        textSprite->setPosition(f * bs.width, bs.height / 2);
        bubble->addChild(textSprite);
    }

    // Half a design width left of the edge, the same point the exit slides back to.
    portrait->setPosition(-W / 2, 0);
    portrait->runAction(Sequence::create(MoveTo::create(kSlideTime, portraitHome),
                                         CallFunc::create([this] { afterWelcomePeopleMoveToTargetCallBack(); })));

    // Not swallowing: the pop layer below swallows every touch.
    buildListener = EventListenerTouchOneByOne::create();
    // Registered while the portrait is still sliding in, so a touch can end the greeting before
    // the bubble has appeared.
    buildListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    buildListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    buildListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    buildListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(buildListener.get(), this);
    return true;
}

void UI_WelcomePeopleTalk::afterWelcomePeopleMoveToTargetCallBack() {
    bubble->runAction(Sequence::create(ScaleTo::create(kBubbleTime, 1.0f),
                                       CallFunc::create([this] { setLayerTouchEnableTrue(); })));
}

bool UI_WelcomePeopleTalk::onTouchBegan(Touch*, Event*) {
    // Both listeners offer the same touch; one removal is enough.
    if (!leaving) {
        leaving = true;
        // Both steps are instant calls, so removeSp() follows directly on the start of the exit
        // and does not wait for the slide.
        runAction(Sequence::create(CallFuncN::create([this](Node* sender) { welcomePlepleCompleteCallBack(sender); }),
                                   CallFuncN::create([this](Node* sender) { removeSp(sender); })));
    }
    return true;
}

void UI_WelcomePeopleTalk::onTouchMoved(Touch*, Event*) {}
void UI_WelcomePeopleTalk::onTouchEnded(Touch*, Event*) {}
void UI_WelcomePeopleTalk::onTouchCancelled(Touch*, Event*) {}

void UI_WelcomePeopleTalk::welcomePlepleCompleteCallBack(Node*) {
    // An early touch may find the bubble still growing; that action must not go on beside the
    // shrinking.
    bubble->stopAllActions();
    bubble->runAction(ScaleTo::create(kBubbleTime, 0));
    // This also drops a slide-in under way together with its final callback, which would otherwise
    // make the bubble grow again.
    portrait->stopAllActions();
    portrait->runAction(Sequence::create(MoveTo::create(kSlideTime, Vec2(-designSize.width / 2, 0)),
                                         CallFuncN::create([this](Node* sender) { removeSp(sender); })));
}

void UI_WelcomePeopleTalk::removeSp(Node*) {
    // The touch sequence and the end of the portrait's slide both lead here; the flag keeps the
    // delegate from being told twice.
    if (removed) return;
    removed = true;
    // The delegate is called while the greeting is still in the tree. If the delegate removes the
    // greeting itself, `keep` still holds it alive for the removal below.
    UI_WelcomePeopleTalkDelegate* report = delegate;
    RefPtr<UI_WelcomePeopleTalk> keep(this);
    if (report) report->onWelcomePeopleTalkEnded();
    removeFromParentAndCleanup(true);
}
