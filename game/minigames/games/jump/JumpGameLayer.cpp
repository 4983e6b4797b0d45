// The jump game's world: jumper, camera, platform patterns, clouds and tilt steering.
#include "game/minigames/games/jump/JumpGameLayer.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/jump/BRFollow.h"
#include "game/minigames/games/jump/GameElement.h"
#include "game/minigames/games/jump/JumpMatrixTables.h"
#include "game/minigames/games/jump/Jumper.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// Builds the jump game's world and keeps it filled ahead of the jumper. createLevel runs
// loadLevel, which places the jumper, starts the camera, lays the first platform patterns and adds
// the clouds. From then on each update turns the last tilt reading into sideways speed and lays at
// most one more pattern. nextMatrixY links these steps: it is the height at which the next
// pattern's lowest row goes, and it moves up with each pattern laid.
std::string jumpPicture(const std::string& name) { return MiniGameUtil::getJumpPath(name.c_str()); }

// An item showing `picture` centred on it; null (logged by the sprite) when it is missing.
template <class T>
T* makeItem(const std::string& picture, engine::Sprite*& body) {
    // The picture is handed back through body because callers store it in the item's bodySprite.
    // The item becomes its parent here, but the item itself still has to be added to the layer by
    // the caller.
    T* item = T::create();
    if (!item) return nullptr;
    body = Sprite::create(jumpPicture(picture));
    if (!body) return nullptr;
    item->addChild(body);
    return item;
}

}  // namespace

JumpGameLayer* JumpGameLayer::createLevel() {
    JumpGameLayer* layer = createAutoreleased<JumpGameLayer>();
    if (!layer) return nullptr;
    // loadLevel works from layerSize and nextMatrixY, which init sets, so it must not run before
    // init.
    if (!layer->loadLevel()) {
        logError("JumpGameLayer: the level could not be loaded");
        return nullptr;
    }
    return layer;
}

bool JumpGameLayer::init() {
    if (!Layer::init()) return false;
    layerSize = kMiniGameSizeDevice;
    // The first pattern starts half a screen up, clear of the jumper, which loadLevel puts at 0.08
    // of the height.
    nextMatrixY = 0.5f * layerSize.height;
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);
    scheduleUpdate();
    setAccelerometerInterval(Director::instance().getAnimationInterval());
    setAccelerometerEnabled(true);
    return true;
}

void JumpGameLayer::onEnter() { Layer::onEnter(); }
void JumpGameLayer::onExit() { Layer::onExit(); }

void JumpGameLayer::onAcceleration(Acceleration* reading, Event*) {
    // Without a reading the previous tilt stays in force, since didOperate reads the stored value
    // every frame.
    if (!reading) return;
    logDebug("acc: x = %lf, y = %lf, z = %lf", reading->x, reading->y, reading->z);
    acceleration = *reading;
}

bool JumpGameLayer::loadLevel() {
    const float W = layerSize.width, H = layerSize.height;
    Sprite* body = nullptr;
    jumper = makeItem<Jumper>("dh1.png", body);
    // Without the jumper's picture the level fails, whereas a missing cloud or platform picture
    // only drops that one item.
    if (!jumper) return false;
    jumper->bodySprite = body;
    jumper->setPosition(0.5f * W, 0.08f * H);
    jumper->ySpeed = 16;
    // Equal start and bounce speeds make the waiting bounce even; Jumper replaces bounceSpeed at
    // launch.
    jumper->bounceSpeed = 16;
    addChild(jumper, 2);
    jumper->scheduleUpdate();
    std::vector<std::string> frames;
    for (int i = 1; i <= 5; ++i) frames.push_back(jumpPicture("dh" + std::to_string(i) + ".png"));
    if (Animation* animation = Animation::create(frames, 0.1f)) body->runAction(Animate::create(animation));

    follow = BRFollow::create(jumper, Rect(0, 0, W, 100 * H));
    if (!follow) return false;
    runAction(follow);
    // Placed before the first frame, without touching the backgrounds.
    follow->Follow::step(0);

    // Needs the jumper's position, because the first patterns are laid until they reach one screen
    // above it.
    InitMatrix();

    const int clouds = createRandomInt(2, 4);
    float y = 0.5f * H;
    for (int i = 0; i < clouds; ++i) {
        Sprite* cloudBody = nullptr;
        GameElement* cloud = makeItem<GameElement>("yun" + std::to_string(createRandomInt(2, 4)) + ".png", cloudBody);
        if (!cloud) continue;
        cloud->bodySprite = cloudBody;
        cloud->elementType = GameElement::kCloud;
        const float r1 = random01();
        const float r2 = random01();
        // y carries over from cloud to cloud, so each one lies at least its own picture height
        // above the one before.
        y = y + r1 * H * 0.5f + cloudBody->getContentSize().height;
        const float x = static_cast<float>(r2 * 0.4 * W + 0.3 * W);
        cloud->setPosition(x, y);
        addChild(cloud, 0);
        cloud->scheduleUpdate();
    }
    return true;
}

void JumpGameLayer::update(float) {
    didOperate();
    MatrixUpdate();
}

void JumpGameLayer::didOperate() {
    if (!jumper) return;
    // Tilt is capped at 0.6 either way, so the speed stays within 15 units per update: a tilt of
    // 0.2 gives 5, and 0.9 gives 15.
    jumper->xSpeed = std::clamp(static_cast<float>(acceleration.x), -0.6f, 0.6f) * 25;
}

int JumpGameLayer::getMatrixInfo(int pattern, int row, int column) {
    // Cells outside the pattern count as empty, and the test also guards the raw row pointers.
    // matrixWidth bounds the rows and matrixHeight the columns.
    if (pattern < 0 || pattern >= kJumpMatrixCount || row < 0 || row >= matrixWidth[pattern] || column < 0 ||
        column >= matrixHeight[pattern])
        return 0;
    return jumpMatrixRows[pattern][row][column] == 'X' ? 1 : 0;
}

// Lays pattern k upward from nextMatrixY at a random start x, then moves nextMatrixY past it by a
// gap that depends on the height reached. An unknown index is logged and replaced by pattern 0.
void JumpGameLayer::InitOneMatrix(int k) {
    if (k < 0 || k >= kJumpMatrixCount) {
        logError("JumpGameLayer: no platform pattern %d", k);
        k = 0;
    }
    const float W = layerSize.width;
    Size cell;
    // This sprite is never added to the layer; it only supplies the cell size, so the grid spacing
    // stays the same whichever of the random pictures a platform gets.
    if (Sprite* reference = Sprite::create(jumpPicture("d10.png"))) cell = reference->getContentSize();
    const float w = cell.width, h = cell.height;
    float x0;
    // Pattern 8 shifts half a platform to the left per row, so it starts at the right edge; the
    // others start from the left. Half a width is taken off or added because x is a platform's
    // centre.
    if (k == 8) {
        x0 = static_cast<float>(createRandomInt(static_cast<int>(W - matrixRandomMax[8]), static_cast<int>(W)) - w / 2.0);
    } else {
        x0 = static_cast<float>(createRandomInt(0, matrixRandomMax[k]) + w / 2.0);
    }
    const float y0 = nextMatrixY;
    for (int i = 0; i < matrixWidth[k]; ++i) {
        for (int j = 0; j < matrixHeight[k]; ++j) {
            if (getMatrixInfo(k, i, j) != 1) continue;
            Sprite* body = nullptr;
            GameElement* platform = makeItem<GameElement>(engine::format("d%d.png", createRandomInt(1, 16)), body);
            // Pattern 7 has a row shift of 0.5 and a row space of 40: with w = 60 and h = 40, row
            // 3 lies 90 to the right of x0 and 240 above y0.
            const float x = j * (w + matrixDisX[k]) + x0 + i * (matrixDisOffX[k] * w);
            const float y = i * (h + matrixDisY[k]) + y0;
            // Rows run upward, so this ends at the highest occupied row. It is set before the null
            // check so that the pattern still takes up its height when pictures are missing.
            nextMatrixY = y;
            if (!platform) continue;
            platform->bodySprite = body;
            platform->elementType = GameElement::kPlatform;
            platform->setPosition(x, y);
            addChild(platform, 1);
            platform->scheduleUpdate();
        }
    }
    float gap;
    // The band is judged at the pattern's top row, not where it began: one that starts at 3700 and
    // ends at 3900 already gets the middle band's gap. The gap is never below 80, so nextMatrixY
    // rises with every pattern and the loop in InitMatrix ends.
    if (nextMatrixY < kLowBandTop) {
        gap = createRandomInt(0, 10) < 5 ? 80 : 160;
    } else if (nextMatrixY < kMiddleBandTop) {
        gap = createRandomInt(0, 10) < 5 ? 200 : 160;
    } else {
        const int r = createRandomInt(0, 11);
        gap = r < 4 ? 220 : (r < 8 ? 200 : 240);
    }
    nextMatrixY = nextMatrixY + h + gap;
}

void JumpGameLayer::InitMatrix() {
    if (!jumper) return;
    const float jumperY = jumper->getPositionY();
    while (nextMatrixY - jumperY < layerSize.height) InitOneMatrix(createRandomInt(0, 5));
}

void JumpGameLayer::MatrixUpdate() {
    // One pattern per frame at most, and only when the next one would start less than a screen
    // above the jumper.
    if (!jumper || nextMatrixY - jumper->getPositionY() >= layerSize.height) return;
    int k;
    if (nextMatrixY < kLowBandTop) {
        k = createRandomInt(0, 5);
    } else if (nextMatrixY < kMiddleBandTop) {
        const int e = createRandomInt(0, 5);
        k = createRandomInt(5, 11);
        // A draw of 5 stands for the easier band: it is replaced by e, so low patterns still turn
        // up here now and then. The high band does the same with 11 and the middle patterns.
        if (k == 5) k = e;
    } else {
        const int e = createRandomInt(6, 11);
        k = createRandomInt(11, 20);
        if (k == 11) k = e;
    }
    InitOneMatrix(k);
}
