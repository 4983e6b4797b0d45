// The clouds of the jump ladder: their pictures, their wobble and the landing effect.
#include "game/minigames/games/jumpladder/LadderProp.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jumpladder/MiniGameJumpLadderScene.h"

using namespace engine;

namespace {

// Builds one cloud of the jump ladder as a small tree: a transparent node that gives the size, the
// visible cloud as its child and, on some clouds, an item or bomb drawn above it. create runs
// initLadderProp, which picks the pictures and starts the endless animations. propFadeOut later
// plays the landing effect on the same children.
std::string ladderPicture(const std::string& name) { return MiniGameUtil::getGetJumpLadderPath(name.c_str()); }

std::string randomCloudName() {
    return "yun" + std::to_string(MiniGameJumpLadderScene::random() % 4 + 1) + ".png";
}

}  // namespace

LadderProp* LadderProp::create(bool isBomb, int kind) {
    return createAutoreleasedWith<LadderProp>([&](LadderProp& prop) { return prop.initLadderProp(isBomb, kind); });
}

bool LadderProp::initLadderProp(bool isBomb, int kind) {
    const std::string cloudName = isBomb ? std::string("yun5.png") : randomCloudName();
    if (!Sprite::init(ladderPicture(cloudName))) return false;
    // The node only lends its size; the visible cloud is the child.
    setOpacity(0);

    std::string propName;
    if (isBomb) {
        cloudSprite = Sprite::create(ladderPicture("yun5.png"));
        propName = "zd.png";
        propType = kBombCloud;
    } else {
        cloudSprite = Sprite::create(ladderPicture(randomCloudName()));
        // Only the sign of kind matters: a negative value puts a random item on the cloud, any
        // other leaves it plain. Bomb clouds ignore it.
        if (kind < 0) {
            // Gives 1 to 10, and the number also names the picture: type 7 shows daoju7.png.
            propType = MiniGameJumpLadderScene::random() % 10 + 1;
            propName = "daoju" + std::to_string(propType) + ".png";
        }
    }
    if (!cloudSprite) {
        logError("LadderProp: the cloud picture could not be loaded");
        return false;
    }
    const Size size = getContentSize();
    cloudSprite->setPosition(size.width / 2, size.height / 2);
    addChild(cloudSprite, 0);
    // Squeezes the width, then the height, to 0.9 in a cycle of 0.4 seconds. It ends at full size,
    // so the loop has no jump, and as it runs on the child the node's own scale stays unchanged.
    cloudSprite->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.1f, 0.9f, 1.0f), ScaleTo::create(0.1f, 1.0f, 1.0f), ScaleTo::create(0.1f, 1.0f, 0.9f),
        ScaleTo::create(0.1f, 1.0f, 1.0f))));

    if (!propName.empty()) {
        propSprite = Sprite::create(ladderPicture(propName));
        // A missing item picture is tolerated: the cloud is still made and keeps its propType.
        if (propSprite) {
            const Size cloud = cloudSprite->getContentSize();
            // Anchored near its foot, the item stands on the cloud: one 50 high reaches 10 below
            // the cloud's centre and 40 above it.
            propSprite->setAnchorPoint(Vec2(0.5f, 0.2f));
            propSprite->setPosition(cloud.width / 2, cloud.height / 2);
            addChild(propSprite, 1);
            if (isBomb)
                propSprite->runAction(
                    RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f))));
        }
    }
    return true;
}

// Both effects last 0.1 seconds. The cloud dips by 10 and comes back to where it was, and the item
// turns transparent but stays a child of this node.
void LadderProp::propFadeOut() {
    if (propSprite) propSprite->runAction(FadeOut::create(0.1f));
    if (cloudSprite)
        cloudSprite->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(0, -10)), MoveBy::create(0.05f, Vec2(0, 10))));
}
