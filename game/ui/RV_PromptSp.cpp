// The blinking and drag-miming prompt picture.
#include "game/ui/RV_PromptSp.h"

#include <new>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"

RV_PromptSp* RV_PromptSp::spriteWithFileName(const char* fileName) {
    if (!fileName || !*fileName) {
        engine::logWarning("RV_PromptSp: no picture name given");
        return nullptr;
    }
    auto* sprite = new (std::nothrow) RV_PromptSp();
    // False for a failed allocation as well as for a picture that did not load; both go through
    // the same helper below.
    const bool made = sprite && sprite->engine::Sprite::init(std::string(fileName));
    if (made) sprite->show = true;
    return engine::keepIfInitialised(sprite, made);
}

void RV_PromptSp::setPromptPoint(const engine::Vec2& point) {
    setPosition(point);
}

void RV_PromptSp::promptPlayBlinkAnimation() {
    using namespace engine;
    // One cycle lasts 0.3 + 0.1 + 0.5 + 0.1 = 1 second.
    auto* cycle = Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.1f), FadeOut::create(0.5f),
                                   DelayTime::create(0.1f));
    if (cycle) runAction(RepeatForever::create(cycle));
}

void RV_PromptSp::promptPlayMoveAnimaton(const engine::Vec2& from, const engine::Vec2& to) {
    using namespace engine;
    // The corner a finger would hold, so the tilt looks like a hand pressing down.
    setAnchorPoint(Vec2(0, 1));
    // The tilt is relative but the return is absolute, so each cycle ends at rotation 0 and the
    // -15 degrees never add up. The snap back turns and moves together in 0.05 s, making a cycle
    // of 0.2 + 0.1 + 0.6 + 0.3 + 0.05 + 0.2 = 1.45 seconds.
    auto* cycle = Sequence::create(RotateBy::create(0.2f, -15), DelayTime::create(0.1f),
                                   MoveTo::create(0.6f, to), DelayTime::create(0.3f),
                                   Spawn::create(RotateTo::create(0.05f, 0), MoveTo::create(0.05f, from)),
                                   DelayTime::create(0.2f));
    if (cycle) runAction(RepeatForever::create(cycle));
}
