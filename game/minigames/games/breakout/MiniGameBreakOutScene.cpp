// The breakout game layer: the wall, the paddle drag, the rocket launch and the end.
#include "game/minigames/games/breakout/MiniGameBreakOutScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/breakout/BreakOutActors.h"
#include "game/minigames/games/breakout/BreakOutLayouts.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

std::string breakOutPicture(const std::string& name) { return MiniGameUtil::getBreakOutPath(name.c_str()); }

// A piece showing `name`; null (logged by the sprite) when the picture is missing.
template <class T>
T* makePiece(const std::string& name) {
    const std::string path = breakOutPicture(name);
    return createAutoreleasedWith<T>([&](T& piece) { return piece.init(path); });
}

// A throwaway sprite is loaded just to read its size. When the picture is missing a default Size
// comes back, so init can go on, and it tests the bar width before dividing by it.
Size pictureSize(const std::string& name) {
    Sprite* sprite = Sprite::create(breakOutPicture(name));
    return sprite ? sprite->getContentSize() : Size();
}

}  // namespace

// The HUD can only be added once the scene exists, and the layer keeps a weak pointer to it. There
// is no count-down here: gameState starts at 0, so the first update already plays.
Scene* MiniGameBreakOutScene::scene() {
    MiniGameBreakOutScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameBreakOutScene", breakOutPicture("bj.png").c_str(), -2, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, false, 60);
    return scene;
}

MiniGameBreakOutScene::MiniGameBreakOutScene() {
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
}

// The order of the steps matters. The picture sizes come first because the paddle, ball and wall
// are placed by them; the paddle must exist before AddBallToScene, and the colours must be drawn
// before InitBrickMatrix, which also sets the field edges that the border bars below need.
bool MiniGameBreakOutScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    const float W = kMiniGameSizeDevice.width;
    brickSize = pictureSize("zhuankuai1.png");
    wallSize = pictureSize("tiao.png");

    plate = makePiece<Plate>("hengtiao.png");
    if (!plate) return false;
    plateSize = plate->getContentSize();
    // The paddle's lower edge rests exactly on top of the bottom bar, whose height is
    // wallSize.height.
    plate->setPosition(0.5f * W, wallSize.height + 0.5f * plateSize.height);
    plate->scheduleUpdate();
    addChild(plate, 2);
    // This line lies at 80% of the paddle's height: a bar of 20 and a paddle of 30 give 44.
    bottomLineY = static_cast<float>(0.8 * plateSize.height + wallSize.height);

    AddBallToScene();
    // Five slots take five draws without repeats, so slotColorIds becomes a random order of 1 to 5
    // and no two slots share a colour.
    for (int& slot : slotColorIds) slot = confirmColorId();
    InitBrickMatrix();

    const float wh = wallSize.height, ww = wallSize.width;
    if (Sprite* top = makePiece<Sprite>("tiao.png")) {
        top->setPosition(0.5f * W, topY);
        top->setScaleY(2);
        addChild(top, 4);
    }
    if (Sprite* bottom = makePiece<Sprite>("tiao.png")) {
        bottom->setPosition(0.5f * W, 0.5f * wh);
        addChild(bottom, 4);
    }
    // The side bars are centred between bottomLineY and a point two bar heights above topY.
    const float length = (topY - bottomLineY) + 2 * wh;
    for (const float x : {leftX - wh, rightX + wh}) {
        Sprite* side = makePiece<Sprite>("tiao.png");
        if (!side) continue;
        // The bar is centred one bar height outside the field and drawn two bar heights thick, so
        // its inner face falls exactly on leftX or rightX.
        side->setPosition(x, bottomLineY + length / 2);
        // The x scale becomes the vertical length after the quarter turn. With length 900 and a
        // bar 300 wide the scale is 3 + 3 = 6, which reaches well past both ends and leaves no
        // open corner.
        side->setScale(ww > 0 ? length / ww + 3 : 1, 2);
        side->setRotation(90);
        addChild(side, 4);
    }

    ballProp = makePiece<PropElement>("daoju3.png");
    rocketProp = makePiece<PropElement>("daoju1.png");
    for (PropElement* prop : {ballProp, rocketProp}) {
        if (!prop) continue;
        prop->propType = prop == ballProp ? PropElement::kBallProp : PropElement::kRocketProp;
        // Each pick-up is made once and waits hidden, with its update already running. Layer 3
        // draws it over bricks, ball and paddle but under the border bars.
        prop->setVisible(false);
        prop->scheduleUpdate();
        addChild(prop, 3);
    }
    ballPropStock = 3;
    rocketPropStock = 3;

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Draws a colour from 1 to 5 that was not drawn before, by trying again until a free entry turns
// up. The drawn flags are not reset here, so one layer has five draws in all.
int MiniGameBreakOutScene::confirmColorId() {
    if (std::all_of(std::begin(colorDraws), std::end(colorDraws), [](const ColorDraw& d) { return d.drawn; })) {
        // A sixth draw would never end.
        logError("MiniGameBreakOutScene: every brick colour was drawn already");
        return 1;
    }
    int s;
    do {
        s = createRandomInt(0, 4);
    } while (colorDraws[s].drawn);
    colorDraws[s] = {s + 1, true};
    return s + 1;
}

// The layout is tested first because it indexes the table of row counts, and the row limit differs
// from wall to wall. A position outside the wall counts as empty.
bool MiniGameBreakOutScene::isExistBrick(int layout, int row, int column) {
    if (layout < 0 || layout >= kBreakOutLayoutCount || row < 0 || row >= breakOutLayoutRows[layout] || column < 0 ||
        column >= kBreakOutColumns)
        return false;
    return breakOutBrickRows[layout][row][column] != '.';
}

// The wall tables name a slot, not a colour, so the same wall changes colours from game to game.
// With slotColorIds {3, 1, 5, 2, 4} a cell '2' gives 1, the brick picture zhuankuai1.png. Empty or
// outside cells give 0.
int MiniGameBreakOutScene::getColorMatrixId(int layout, int row, int column) const {
    if (layout < 0 || layout >= kBreakOutLayoutCount || row < 0 || row >= breakOutLayoutRows[layout] || column < 0 ||
        column >= kBreakOutColumns)
        return 0;
    const char cell = breakOutColorRows[layout][row][column];
    const int slot = cell >= '1' && cell <= '5' ? cell - '0' : 0;
    return slot >= 1 ? slotColorIds[slot - 1] : 0;
}

void MiniGameBreakOutScene::InitBrickMatrix() { initBrickLayout(createRandomInt(0, 2)); }

void MiniGameBreakOutScene::initBrickLayout(int layout) {
    const float W = kMiniGameSizeDevice.width;
    const float bw = brickSize.width, bh = brickSize.height;
    // The twelve columns are centred: a width of 640 and bricks of 50 give leftX 20 and rightX
    // 620. These edges are set before the layout is checked, because the border bars and the
    // paddle's limits use them even when no wall is built.
    leftX = (W - 12 * bw) * 0.5f;
    rightX = leftX + 12 * bw;
    topY = Director::instance().getWinSize().height - 200;
    propLineY = topY - 6 * bh;
    if (layout < 0 || layout >= kBreakOutLayoutCount) {
        logError("MiniGameBreakOutScene: no brick layout %d", layout);
        return;
    }
    layoutIndex = layout;
    for (int row = 0; row < breakOutLayoutRows[layout]; ++row) {
        for (int column = 0; column < kBreakOutColumns; ++column) {
            if (!isExistBrick(layout, row, column)) continue;
            Brick* brick = makePiece<Brick>("zhuankuai" + std::to_string(getColorMatrixId(layout, row, column)) + ".png");
            // A brick without a picture is left out before it is counted. Counting it would keep
            // brickCount above 0 for good, and clearing the wall would no longer end the game.
            if (!brick) continue;
            // Row 0 is centred one full brick height below topY, which leaves half a brick free
            // above it. With topY 1000 and bricks 30 high the rows stand at 970, 940 and so on.
            brick->setPosition(static_cast<float>(leftX + (column + 0.5) * bw),
                               static_cast<float>((topY - 0.5 * bh) - (row + 0.5) * bh));
            addChild(brick, 1);
            brick->scheduleUpdate();
            brickCount += 1;
        }
    }
}

// Puts one more ball into play above the paddle, wherever the paddle is now. Without a picture or
// a paddle nothing is added and the counts stay as they were.
void MiniGameBreakOutScene::AddBallToScene() {
    Ball* ball = makePiece<Ball>("qiu.png");
    if (!ball || !plate) return;
    ballSize = ball->getContentSize();
    // The paddle's top is at wallSize.height + plateSize.height, so the ball starts a tenth of its
    // height clear of it.
    ball->setPosition(plate->getPositionX(),
                      static_cast<float>((wallSize.height + plateSize.height) + 0.6 * ballSize.height));
    ball->scheduleUpdate();
    // ballSerial only grows, so a new ball does not take the tag of a lost one that is still a
    // child: the first gets 10, the next 11.
    addChild(ball, 2, kFirstBallTag + ballSerial);
    // Half of the balls start to the right (25 to 75 degrees) and half to the left (115 to 165).
    // Both ranges point upward and leave out steep and flat starts. At 60 degrees xSpeed is half
    // of dynamicValue(4) and ySpeed about 0.87 of it.
    const int r = createRandomInt(0, 99);
    const int degrees = r < 50 ? createRandomInt(25, 75) : createRandomInt(115, 165);
    ball->angle = static_cast<float>(degrees * 3.1415926 / 180);
    ball->xSpeed = std::cos(ball->angle) * dynamicValue(4);
    ball->ySpeed = std::sin(ball->angle) * dynamicValue(4);
    ballSerial += 1;
    ballCount += 1;
}

// A cleared wall and the loss of the last ball end the game the same way. The end is noted in one
// frame and the pop-up added in the next; state 2 then keeps it from being added again.
void MiniGameBreakOutScene::update(float) {
    if (gameState == 0) {
        // The score goes out before the end test, so the HUD also shows the last points. The time
        // is passed as 0 because this game has no clock.
        if (hudLayer) hudLayer->getScoreAndTimer(0, score);
        if (ballCount == 0 || brickCount == 0) gameState = 1;
    } else if (gameState == 1) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 2;
    }
}

bool MiniGameBreakOutScene::onTouchBegan(Touch* touch, Event*) {
    if (gameState != 0 || !touch) return true;
    const Vec2 p = touch->getLocation();
    // A touch above the lowest 30% of the height launches a waiting rocket; lower touches only
    // start a drag. A rocket already in state 2 is left alone.
    if (static_cast<double>(p.y) > 0.3 * kMiniGameSizeDevice.height && rocketReady) {
        auto* rocket = dynamic_cast<PropElement*>(getChildByTag(kRocketTag));
        if (rocket && rocket->rocketState == 1) rocket->rocketState = 2;
    }
    lastTouchPos = p;
    return true;
}

void MiniGameBreakOutScene::onTouchMoved(Touch* touch, Event*) {
    if (gameState != 0 || !touch || !plate) return;
    const Vec2 p = touch->getLocation();
    currentTouchPos = p;
    // The paddle follows the finger's movement, not its position, so it does not jump when touched
    // from afar: a finger going from 100 to 130 takes a paddle at 300 to 330.
    float x = plate->getPositionX() + (p.x - lastTouchPos.x);
    const float half = plateSize.width / 2;
    // The limits keep the whole paddle inside the field: with leftX 20 and a paddle 120 wide its
    // centre stops at 80.
    if (x < leftX + half) {
        x = leftX + half;
    } else if (x > rightX - half) {
        x = rightX - half;
    }
    plate->setPositionX(x);
    // The finger's position is stored even when the paddle was held at an edge, so it moves back
    // as soon as the finger turns round.
    lastTouchPos = p;
}

void MiniGameBreakOutScene::onTouchEnded(Touch*, Event*) {}
void MiniGameBreakOutScene::onTouchCancelled(Touch*, Event*) {}

void MiniGameBreakOutScene::ToResult() { MiniGameFlow::finishGame(kHighScoreKey, score, highScore, globle_GameId); }
