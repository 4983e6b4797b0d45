// The rising balloons.
#include "game/dialogs/UI_CheerfulBalloon.h"

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppDelegate.h"
#include "game/ui/TQPopLayer.h"

namespace {

struct BalloonFlight {
    const char* firstFrame;
    const char* secondFrame;
    float startX;  // share of the design width
    float delay;
    float riseTime;
};

constexpr BalloonFlight kBalloons[UI_CheerfulBalloon::kBalloonCount] = {
    {"common/ui_qiqiu_1.png", "common/ui_qiqiu_2.png", 0.14f, 0.5f, 1.0f},
    {"common/ui_qiqiu_3.png", "common/ui_qiqiu_4.png", 0.35f, 0.7f, 0.8f},
    {"common/ui_qiqiu_5.png", "common/ui_qiqiu_6.png", 0.60f, 0.4f, 0.9f},
    {"common/ui_qiqiu_7.png", "common/ui_qiqiu_8.png", 0.86f, 0.6f, 1.1f},
};
// The balloons start with their top edge this far below the bottom of the screen.
constexpr float kStartY = -100;

}  // namespace

UI_CheerfulBalloon* UI_CheerfulBalloon::create() {
    return engine::createAutoreleased<UI_CheerfulBalloon>();
}

bool UI_CheerfulBalloon::init() {
    if (!engine::Layer::init()) return false;
    layoutScale = 1.0f;
    cheerfulBalloonDelegate = nullptr;
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;

    popLayer = TQUI::TQPopLayer::create();
    if (!popLayer) {
        engine::logError("UI_CheerfulBalloon: the touch blocker could not be made");
        return false;
    }
    popLayer->setIsSelfDismiss(false);
    addChild(popLayer);
    finishedCount = 0;

    engine::AudioEngine::instance().playEffect("cheer.mp3", false, 1.0f, 0.0f, 1.0f);

    std::vector<engine::Sprite*> balloons;
    for (const BalloonFlight& flight : kBalloons) {
        engine::Sprite* balloon = engine::Sprite::create(flight.firstFrame);
        if (!balloon) {
            // A missing picture still flies (as an empty sprite), so the count reaches four.
            engine::logWarning("UI_CheerfulBalloon: balloon picture \"%s\" missing", flight.firstFrame);
            balloon = engine::Sprite::create();
        }
        balloon->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        balloon->setPosition(flight.startX * W, kStartY);
        popLayer->addChild(balloon);
        engine::Animation* flap = engine::Animation::create(
            std::vector<std::string>{flight.firstFrame, flight.secondFrame}, 0.1f);
        if (flap) {
            flap->setRestoreOriginalFrame(false);
            if (engine::Animate* animate = engine::Animate::create(flap))
                balloon->runAction(engine::RepeatForever::create(animate));
        }
        balloons.push_back(balloon);
    }

    for (size_t i = 0; i < balloons.size(); ++i) {
        engine::Sprite* balloon = balloons[i];
        // Its bottom edge ends on the top edge of the design area.
        engine::Vec2 end(balloon->getPositionX(), H + balloon->getContentSize().height * balloon->getScaleY());
        balloon->runAction(engine::Sequence::create(
            engine::DelayTime::create(kBalloons[i].delay), engine::MoveTo::create(kBalloons[i].riseTime, end),
            engine::CallFuncN::create([this](engine::Node* node) { cheerfulBalloonActionEndCallback(node); }),
            nullptr));
    }
    return true;
}

void UI_CheerfulBalloon::cheerfulBalloonActionEndCallback(engine::Node* balloon) {
    engine::RefPtr<UI_CheerfulBalloon> keep(this);
    if (balloon) balloon->removeFromParentAndCleanup(true);
    ++finishedCount;
    if (finishedCount != kBalloonCount) return;
    // Held so that a delegate that clears this layer cannot leave a dangling blocker here.
    engine::RefPtr<TQUI::TQPopLayer> blocker(popLayer);
    if (cheerfulBalloonDelegate) {
        cheerfulBalloonDelegate->CheerfulBalloonActionEnd();
    } else {
        engine::logDebug("UI_CheerfulBalloon: finished with nobody to tell");
    }
    // Without this the blocker would swallow every touch for good when nobody was told.
    popLayer = nullptr;
    if (blocker) blocker->removeFromParentAndCleanup(true);
}
