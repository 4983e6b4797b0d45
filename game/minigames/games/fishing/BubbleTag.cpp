// The bubble's rise and fade.
#include "game/minigames/games/fishing/BubbleTag.h"

#include "engine/actions/Actions.h"

using namespace engine;

// The rise runs as actions set by the scene; at topY they give way to a one-second fade, and 60
// updates later the bubble leaves.
void BubbleTag::update(float) {
    if (bubbleState == 0) {
        if (getPositionY() < topY) return;
        stopAllActions();
        bubbleState = 1;
        fadeFrames = 0;
        runAction(FadeOut::create(1.0f));
        return;
    }
    if (++fadeFrames < 60) return;
    retain();
    removeFromParentAndCleanup(true);
    release();
}
