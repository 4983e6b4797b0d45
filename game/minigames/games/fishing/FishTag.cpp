// The fish's swim, hook and throw.
#include "game/minigames/games/fishing/FishTag.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/fishing/MiniGameFishingScene.h"

using namespace engine;

// Moves a fish through three states in step with the layer's hook. A swimming fish tests the hook
// each frame and, on contact, sets the shared hook state itself; a hooked fish follows the hook
// until the layer ends the reeling; a thrown fish waits for `landed`, then scores. Leaving by
// either way out asks the layer for a new fish, which keeps the sea stocked.
void FishTag::update(float) {
    MiniGameFishingScene* game = layer();
    if (!game) return;
    switch (fishState) {
        case kSwimming: {
            const float x = getPositionX() + speedX;
            setPositionX(x);
            const float width = kMiniGameSizeDevice.width;
            if (x < -2 * fishSize.width || x > width + 2 * fishSize.width) {
                retain();  // alive to the end of this call
                game->addOneFishToScene();
                removeFromParentAndCleanup(true);
                release();
                return;
            }
            if (!touchesFreeHook()) return;
            // Claims the hook, so touchesFreeHook() turns false for the others, and starts the
            // reeling even if the hook was still dropping.
            game->isHooked = true;
            fishState = kHooked;
            game->hookState = MiniGameFishingScene::kReeling;
            game->playSoundLagan();
            game->reelSpeed = (fishKind <= 5 ? 1.0f : 0.5f) * game->pixelScale;
            // Undoes the mirroring of a fish swimming right, so that one rotation suits both
            // directions.
            setScaleX(1);
            setRotation(game->swingAngle + 90);
            if (isSpecial) {
                // Gives back 300 frames: at frame 1000 the clock goes from 28 to 33 seconds left.
                game->frameCount -= 300;
                stopAllActions();
                if (Sprite* bonus = Sprite::create(MiniGameUtil::getFishingPath("j5s.png"))) {
                    bonus->setPosition(getPosition());
                    game->addChild(bonus, 10);
                    bonus->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(0, 60)), FadeOut::create(0.5f)));
                }
            }
            return;
        }
        case kHooked:
            if (game->hookState == MiniGameFishingScene::kReeling) {
                if (game->fishHook)
                    setPosition(game->fishHook->getPositionX(), game->fishHook->getPositionY() - game->hookSize.height);
                return;
            }
            // Levels the fish before the throw, whose turns are relative to the current rotation.
            setRotation(0);
            fishState = kThrown;
            throwToBoat(0.1f);
            return;
        default:
            if (!landed) return;
            game->score += points();
            showPoints(format("j%d.png", points()).c_str());
            retain();
            game->addOneFishToScene();
            removeFromParentAndCleanup(true);
            release();
            return;
    }
}
