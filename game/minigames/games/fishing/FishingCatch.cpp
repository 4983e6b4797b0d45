// The throw into the boat and the points label of the fishing game's catches.
#include "game/minigames/games/fishing/FishingCatch.h"

#include "engine/actions/Actions.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/fishing/MiniGameFishingScene.h"

using namespace engine;

MiniGameFishingScene* FishingCatch::layer() const { return dynamic_cast<MiniGameFishingScene*>(getParent()); }

bool FishingCatch::touchesFreeHook() const {
    MiniGameFishingScene* game = layer();
    return game && game->hookState > MiniGameFishingScene::kSwingDown && !game->isHooked && game->fishHook &&
           getBoundingBox().intersectsRect(game->fishHook->getBoundingBox());
}

void FishingCatch::throwToBoat(float endScale) {
    MiniGameFishingScene* game = layer();
    if (!game) return;
    landed = false;
    // The landing is reported by the sequence's end rather than by comparing positions, so
    // rounding in the last step cannot leave a catch hanging in the air.
    runAction(Sequence::create(
        Spawn::create(MoveTo::create(1.0f, game->liftPoint), ScaleTo::create(1.0f, 0.6f), RotateBy::create(1.0f, 360)),
        Spawn::create(MoveTo::create(1.0f, game->boatDropPoint), ScaleTo::create(1.0f, endScale), RotateBy::create(1.0f, 480)),
        CallFunc::create([this] { landed = true; })));
}

void FishingCatch::showPoints(const char* picture) {
    MiniGameFishingScene* game = layer();
    if (!game) return;
    if (Sprite* label = Sprite::create(MiniGameUtil::getFishingPath(picture))) {
        label->setPosition(game->boatDropPoint);
        game->addChild(label, 10);
        label->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(0, 50)), FadeOut::create(0.5f)));
    }
    MiniGameScreenParts::playSound("WhackBoo_normal.mp3");
}
