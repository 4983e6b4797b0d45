// The shell's life on the sea floor, its hook and throw.
#include "game/minigames/games/fishing/ShellTag.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/fishing/MiniGameFishingScene.h"

using namespace engine;

// Takes a shell from lying on the sea floor to one of two ends: hooked, thrown and scored, or
// faded out when its life is over. Its state and frame count are its own, while the hook, score
// and shell count belong to the layer. Both ends lower shellCount once, which makes room for the
// next shell.
void ShellTag::update(float) {
    MiniGameFishingScene* game = layer();
    if (!game) return;
    switch (shellState) {
        case kLying:
            ++shellFrames;
            if (shellFrames < lifeFrames) {
                // Frame 90 is 1.5 s, the length of the fade-in started by the layer. Stopping all
                // actions may cut that fade just short, so full opacity is set below.
                if (shellFrames == 90) {
                    stopAllActions();
                    std::vector<std::string> frames;
                    for (const char* name : {"beike1.png", "beike2.png", "beike3.png", "beike2.png", "beike1.png"})
                        frames.push_back(MiniGameUtil::getFishingPath(name));
                    if (Animation* animation = Animation::create(frames, 0.5f))
                        runAction(RepeatForever::create(Animate::create(animation)));
                    setOpacity(255);
                }
                // Only a fully visible shell can be caught, and none once the clock has run out.
                if (game->gameState == 0 && shellFrames > 89 && touchesFreeHook()) {
                    game->isHooked = true;
                    // Life frames are counted only while lying, so a hooked shell cannot expire on
                    // the way up.
                    shellState = kHooked;
                    game->hookState = MiniGameFishingScene::kReeling;
                    game->reelSpeed = static_cast<float>(game->pixelScale);
                    game->playSoundLagan();
                }
                return;
            }
            stopAllActions();
            runAction(FadeOut::create(1.5f));
            shellState = kFading;
            // The count starts again to time the fade: 90 frames match its 1.5 s.
            shellFrames = 0;
            return;
        case kHooked:
            if (game->hookState == MiniGameFishingScene::kReeling) {
                if (game->fishHook) setPosition(game->fishHook->getPosition());
                return;
            }
            shellState = kThrown;
            throwToBoat(0.2f);
            return;
        case kThrown:
            if (!landed) return;
            game->score += kPoints;
            showPoints("j10.png");
            game->shellCount -= 1;
            retain();
            removeFromParentAndCleanup(true);
            release();
            return;
        default:
            if (++shellFrames < 90) return;
            stopAllActions();
            retain();
            removeFromParentAndCleanup(true);
            game->shellCount -= 1;
            release();
            return;
    }
}
