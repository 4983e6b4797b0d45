// The fishing game layer: sea, boat, the swinging line and hook, spawning, the reel sound
// and the clock.
#include "game/minigames/games/fishing/MiniGameFishingScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/fishing/BubbleTag.h"
#include "game/minigames/games/fishing/FishTag.h"
#include "game/minigames/games/fishing/ShellTag.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

// Runs the game from one per-frame update: clock, hook, then shell and bubble spawning, all held
// back unless gameState is 0. A tap only switches the hook to dropping; fishHookUpdate() carries
// it through dropping and reeling back to the swing. The fish and shells change this layer's state
// directly: a catch sets isHooked, hookState and reelSpeed, and adds to the score on landing. The
// layer has to be in its scene before the count-down is added, since that goes onto its parent.
std::string fishingPicture(const std::string& name) { return MiniGameUtil::getFishingPath(name.c_str()); }

int rand(int a, int b) { return createRandomInt(a, b); }

}  // namespace

Scene* MiniGameFishingScene::scene() {
    MiniGameFishingScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameFishingScene", nullptr, 0, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 45);
    // Needs the game layer to be in the scene already, as it hangs the count-down on getParent().
    game->initCountDownLayer();
    return scene;
}

MiniGameFishingScene::~MiniGameFishingScene() {
    // The sound is played by the shared audio engine and not by this layer, so it has to be
    // stopped by its id.
    if (reelSoundId >= 0) AudioEngine::instance().stopEffect(static_cast<unsigned>(reelSoundId));
}

bool MiniGameFishingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    isHighRetina = MiniGameUtil::shouldShowHighRetinaImages();
    // Speeds and small offsets below are multiplied by this, so movement keeps pace with the
    // larger pictures.
    pixelScale = isHighRetina ? 2 : 1;
    // The spawn intervals are in frames, 60 to the second: a draw of 8 gives 480 frames.
    specialFishInterval = 60 * rand(5, 15);
    shellInterval = 60 * rand(3, 8);
    bubbleInterval = 60 * rand(3, 6);

    Sprite* sea = Sprite::create(fishingPicture("sea.png"));
    Sprite* sky = Sprite::create(fishingPicture("bg.png"));
    Sprite* boat = Sprite::create(fishingPicture("chuan.png"));
    fishingLine = Sprite::create(fishingPicture("xian.png"));
    fishHook = Sprite::create(fishingPicture("gou.png"));
    if (!sea || !sky || !boat || !fishingLine || !fishHook) {
        logError("MiniGameFishingScene: the sea, boat or line pictures are missing");
        return false;
    }
    const Size seaSize = sea->getContentSize();
    // Keeps at least 300 units above the water for the boat and line: with H at 960 and a sea
    // picture 800 high, the surface lies at 660.
    seaTopY = std::min(seaSize.height, std::floor(H - 300));
    const float sx = seaSize.width > 0 ? W / seaSize.width : 1.0f;
    sea->setScaleX(sx);
    sea->setAnchorPoint(Vec2(0.5f, 0));
    sea->setPosition(W / 2, 0);
    addChild(sea, 0);

    sky->setScaleX(sx);
    sky->setAnchorPoint(Vec2(0.5f, 0));
    sky->setPosition(W / 2, seaTopY);
    addChild(sky, 0);

    const Size boatSize = boat->getContentSize();
    boat->setAnchorPoint(Vec2(0, 0));
    boat->setPosition(W / 2, seaTopY - 0.2f * boatSize.height);
    addChild(boat, 0);
    // The boat sits a fifth of its height under the surface, and adding that fifth back puts the
    // drop point level with seaTopY.
    boatDropPoint = boat->getPosition() + Vec2(0.4f * boatSize.width, 0.2f * boatSize.height);

    lineSize = fishingLine->getContentSize();
    // Anchored at its top end, the line turns about the pivot and grows downwards when its Y scale
    // changes.
    fishingLine->setAnchorPoint(Vec2(0.5f, 1));
    fishingLine->setScaleY(lineScale);
    fishingLine->setRotation(0);
    linePivot = Vec2(W / 2 + 2 * pixelScale, seaTopY + 0.63f * boatSize.height);
    fishingLine->setPosition(linePivot);
    // The height of the hook at the starting line scale. Reeling ends once the hook is above it,
    // so it is taken here, before lineScale changes.
    hookRestY = linePivot.y - lineSize.height * lineScale;
    addChild(fishingLine, 1);

    liftPoint = Vec2(linePivot.x - 0.1f * W, linePivot.y + 0.1f * H);

    fishHook->setAnchorPoint(Vec2(0.5f, 1));
    hookSize = fishHook->getContentSize();
    fishHook->setPosition(linePivot.x, hookRestY);
    addChild(fishHook, 1);

    // This is a change of line scale per frame, not a distance: the hook travels this times the
    // height of the line picture.
    reelSpeed = static_cast<float>(pixelScale);
    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    return true;
}

void MiniGameFishingScene::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    // Any value but 0 makes update() return early, so the clock and hook stand still until
    // goStart().
    gameState = -1;
}

void MiniGameFishingScene::goStart() {
    gameState = 0;
    // Sets the stock of fish for the whole game, since later ones are added only as replacements
    // for fish that leave.
    for (int i = 0; i < kStartFish; ++i) addOneFishToScene();
}

void MiniGameFishingScene::onTouchesBegan(const std::vector<Touch*>&, Event*) {
    // Ignores taps while the hook is out. Otherwise the swing direction is kept, so that the swing
    // goes on the same way after reeling.
    if (hookState >= kDropping) return;
    resumeSwingState = hookState;
    hookState = kDropping;
}

void MiniGameFishingScene::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void MiniGameFishingScene::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void MiniGameFishingScene::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    onTouchesEnded(touches, event);
}

void MiniGameFishingScene::update(float) {
    if (gameState != 0) {
        if (reelSoundId >= 0) stopSoundLagan();
        return;
    }
    if (hudLayer && hudLayer->pausePressed) {
        // The first frame that sees the press only notes it; the next one restarts a reel sound
        // that was playing and clears both flags.
        if (!pauseSeen) {
            pauseSeen = true;
        } else {
            if (reelSoundId >= 0) playSoundLagan();
            hudLayer->pausePressed = false;
            pauseSeen = false;
        }
    }
    if (!isHooked && reelSoundId >= 0) stopSoundLagan();
    ++specialFishFrames;
    GameTimeUpdate();
    fishHookUpdate();
    addShelleToScene();
    addBubbleToScene();
}

void MiniGameFishingScene::GameTimeUpdate() {
    ++frameCount;
    // The cast drops the fraction: frame 1 of 2700 shows 44, and a bonus that takes frameCount
    // down to -200 shows 48.
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0f);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    // Equality is enough: frameCount grows by one per update and otherwise only drops through the
    // bonus, so it cannot jump past the limit.
    if (frameCount == timeLimitFrames) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 1;
    }
}

// Changes the angle or the line length according to the state, then places the hook from both. The
// swing moves one degree per frame between 60 and -60, so one full sweep takes 120 frames.
void MiniGameFishingScene::fishHookUpdate() {
    const float W = kMiniGameSizeDevice.width;
    switch (hookState) {
        case kSwingUp:
            swingAngle += 1;
            if (swingAngle >= 60) hookState = kSwingDown;
            fishingLine->setRotation(swingAngle);
            break;
        case kSwingDown:
            swingAngle -= 1;
            if (swingAngle <= -60) hookState = kSwingUp;
            fishingLine->setRotation(swingAngle);
            break;
        case kDropping: {
            lineScale += reelSpeed;
            fishingLine->setScaleY(lineScale);
            // This is still the position set at the end of the previous frame, so the line turns
            // back one frame after the hook leaves the screen.
            const Vec2 hook = fishHook->getPosition();
            if (hook.x < 0 || hook.x > W || hook.y < 0) hookState = kReeling;
            break;
        }
        default:
            lineScale -= reelSpeed;
            fishingLine->setScaleY(lineScale);
            if (fishHook->getPositionY() > hookRestY) {
                // Leaving kReeling is also the signal for the hooked fish or shell to throw itself
                // into the boat.
                hookState = resumeSwingState;
                // A big fish halves the speed, so it is restored for the next drop.
                reelSpeed = static_cast<float>(pixelScale);
                isHooked = false;
                stopSoundLagan();
            }
            break;
    }
    const float length = lineSize.height * lineScale;
    const float a = swingAngle * 0.017453292f;
    // The angle is measured from straight down: at 30 degrees and length 100 the hook hangs 50 to
    // the left of the pivot and about 87 below it.
    fishHook->setPosition(linePivot - Vec2(std::sin(a) * length, std::cos(a) * length));
    fishHook->setRotation(swingAngle);
}

void MiniGameFishingScene::addOneFishToScene() {
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    const int kind = rand(1, 16);
    FishTag* fish = FishTag::create(fishingPicture(format("y%d.png", kind)));
    if (!fish) {
        logError("MiniGameFishingScene: no picture for fish %d", kind);
        return;
    }
    fish->fishSize = fish->getContentSize();
    const float direction = rand(0, 9) < 5 ? -1.0f : 1.0f;
    // Gives 1 to 2 units per frame before scaling: a draw of 4 makes 1.4, or 2.8 at pixelScale 2.
    // The sign is the direction.
    fish->speedX = (static_cast<float>(rand(0, 10)) / 10 + 1) * pixelScale * direction;
    fish->fishKind = kind;
    const int low = static_cast<int>(0.1f * H);
    // Leaves two fish heights between the highest lane and the surface.
    int high = static_cast<int>(seaTopY - 2 * fish->fishSize.height);
    if (high < low) {
        // A fish too tall for the sea swims along the lowest line rather than nowhere.
        logWarning("MiniGameFishingScene: fish %d is too tall for the sea; it swims at %d", kind, low);
        high = low;
    }
    const float y = static_cast<float>(rand(low, high));
    const float m = static_cast<float>(rand(0, 5));
    float x = 0;
    if (direction > 0) {
        fish->setScaleX(-1);
        // Starts 1 to 1.5 widths outside the edge. This must stay below the 2 widths at which
        // FishTag::update() removes a fish, or it would go at once.
        x = -fish->fishSize.width * (m / 10 + 1);
    } else {
        x = fish->fishSize.width * (m / 10 + 1) + W;
    }
    fish->setAnchorPoint(Vec2(0.3f, 0.5f));
    fish->setPosition(x, y);
    fish->scheduleUpdate();
    addChild(fish, 2);

    // Turns the fish just added into a special one, keeping its lane and direction. The frames are
    // counted in update(), so the first fish to spawn after the interval has passed is the one
    // changed.
    if (specialFishInterval < specialFishFrames) {
        const int special = rand(11, 12);
        fish->setTexture(fishingPicture(format("y%d_1.png", special)));
        fish->isSpecial = true;
        fish->speedX = dynamicValue(2.1f) * (fish->speedX < 0 ? -1.0f : 1.0f);
        std::vector<std::string> frames;
        for (int i = 1; i <= 4; ++i) frames.push_back(fishingPicture(format("y%d_%d.png", special, i)));
        if (Animation* animation = Animation::create(frames, 0.1f))
            fish->runAction(RepeatForever::create(Animate::create(animation)));
        specialFishFrames = 0;
        specialFishInterval = 60 * rand(5, 15);
    }
}

void MiniGameFishingScene::addShelleToScene() {
    ++shellFrames;
    // At most two shells at a time. The frame count goes on while both places are taken, so a new
    // shell can follow as soon as one goes.
    if (!(shellInterval < shellFrames && shellCount < 2)) return;
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    // Reset before the shell is made, so a missing picture is tried again after another interval
    // and not on every frame.
    shellFrames = 0;
    shellInterval = 60 * rand(3, 8);
    ShellTag* shell = ShellTag::create(fishingPicture("beike1.png"));
    if (!shell) {
        logError("MiniGameFishingScene: no shell picture");
        return;
    }
    shell->shellSize = shell->getContentSize();
    shell->lifeFrames = 60 * rand(4, 6);
    const float f = std::min(random01(), 0.999999f);
    // The height varies within a tenth of the screen above a fixed margin, which keeps shells near
    // the bottom.
    shell->setPosition(W * static_cast<float>(rand(2, 8)) / 10, H * f / 10 + 25 * pixelScale);
    shell->scheduleUpdate();
    // Starts invisible, so that the fade-in has something to bring up.
    shell->setOpacity(0);
    addChild(shell, 2);
    shell->runAction(FadeIn::create(1.5f));
    ++shellCount;
}

void MiniGameFishingScene::addBubbleToScene() {
    ++bubbleFrames;
    if (bubbleFrames < bubbleInterval) return;
    const float W = kMiniGameSizeDevice.width;
    bubbleFrames = 0;
    bubbleInterval = 60 * rand(3, 6);
    const int count = rand(1, 4);
    for (int i = 0; i < count; ++i) {
        BubbleTag* bubble = BubbleTag::create(fishingPicture("pao.png"));
        if (!bubble) {
            logError("MiniGameFishingScene: no bubble picture");
            return;
        }
        const float h = bubble->getContentSize().height;
        bubble->setPosition(W * static_cast<float>(rand(2, 8)) / 10, -h);
        bubble->setScale(static_cast<float>(rand(0, 10)) / 10);
        // The distance per half second: a draw of 5 gives 1.5 * 30 = 45, or 90 a second, at
        // pixelScale 1.
        const float rise = (static_cast<float>(rand(0, 10)) / 10 + 1) * 30 * pixelScale;
        // Stops the bubble short of the surface: with seaTopY 600, a draw of 50, pixelScale 1 and
        // height 20, it fades from 530.
        bubble->topY = seaTopY - static_cast<float>(rand(30, 100) * pixelScale) - h;
        addChild(bubble, 10);
        bubble->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(0, rise)), MoveBy::create(0.5f, Vec2(0, rise)))));
        bubble->scheduleUpdate();
    }
}

void MiniGameFishingScene::_playSoundLagan(float) {
    // The engine's 0 means nothing plays; -1 says the same here.
    const unsigned id = AudioEngine::instance().playEffect("lagan.mp3", false, 1.0f, 0.0f, 1.0f);
    reelSoundId = id == 0 ? -1 : static_cast<int>(id);
}

void MiniGameFishingScene::playSoundLagan() {
    // Stops the sound in progress before its id is overwritten, as it could not be stopped
    // afterwards.
    if (reelSoundId >= 0) {
        AudioEngine::instance().stopEffect(static_cast<unsigned>(reelSoundId));
        reelSoundId = -1;
    }
    _playSoundLagan(0);
    // The effect is played without looping, so this timer starts it again for as long as the
    // reeling lasts.
    schedule(schedule_selector(MiniGameFishingScene::_playSoundLagan), kReelSoundSeconds);
}

void MiniGameFishingScene::stopSoundLagan() {
    if (reelSoundId >= 0) {
        AudioEngine::instance().stopEffect(static_cast<unsigned>(reelSoundId));
        reelSoundId = -1;
    }
    // Done even when no id is held, so that the timer ends after a play that gave no sound.
    unschedule(schedule_selector(MiniGameFishingScene::_playSoundLagan));
}

void MiniGameFishingScene::ToResult() {
    MiniGameFlow::finishGame(kHighScoreKey, score, highScore, kRewardGameId);
}
