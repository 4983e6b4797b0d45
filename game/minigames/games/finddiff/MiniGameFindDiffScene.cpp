// The find differences game layer: the grids, the odd cell, the taps and the clock.
#include "game/minigames/games/finddiff/MiniGameFindDiffScene.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/minigames/framework/MiniGameCommomBgLayer.h"
#include "game/minigames/framework/MiniGameScreenParts.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"
#include "game/minigames/games/finddiff/Picture.h"
#include "game/minigames/framework/MiniGameFlow.h"
#include "game/ui/KW_BonusLayer.h"

using namespace engine;

namespace {

std::string diffPicture(int number) { return MiniGameUtil::getFindDiffPath(format("a%d.png", number).c_str()); }

// 0 to 2 with the odd cell's third of a row or column drawn from 1 to 90.
int thirds() {
    const int t = createRandomInt(1, 90);
    return t >= 61 ? 0 : (t >= 31 ? 1 : 2);
}

int quarters() {
    // Each result has 25 of the 100 numbers: 76 to 100 give 0, 51 to 75 give 1, 26 to 50 give 2
    // and the rest 3.
    const int q = createRandomInt(1, 100);
    return q >= 76 ? 0 : (q >= 51 ? 1 : (q >= 26 ? 2 : 3));
}

}  // namespace

Scene* MiniGameFindDiffScene::scene() {
    MiniGameFindDiffScene* game = create();
    Scene* scene = MiniGameFlow::sceneWithGame(game, "MiniGameFindDiffScene", MiniGameFlow::kGameBackground, -2, 0);
    if (!scene) return nullptr;
    game->hudLayer = MiniGameFlow::addHud(scene, true, 45);
    // The count-down needs the layer's parent, so it follows the building of the scene. It holds
    // the clock at gameState -1 until goStart.
    game->initCountDownLayer();
    return scene;
}

MiniGameFindDiffScene::~MiniGameFindDiffScene() = default;

bool MiniGameFindDiffScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    highScore = SettingsStore::instance().getIntegerForKey(kHighScoreKey, 0);
    sceneSize = kMiniGameSizeDevice;
    pictures.clear();
    // One picture is loaded just for its size, which is then used for every cell, both in placing
    // and in the touch test. Without it no grid can be laid out, so init fails.
    Sprite* probe = Sprite::create(diffPicture(1));
    if (!probe) {
        logError("MiniGameFindDiffScene: no cell picture");
        return false;
    }
    cellSize = probe->getContentSize();
    selectMark = Sprite::create(MiniGameUtil::getFindDiffPath("select1.png"));
    // The mark is optional: without its picture the game runs on and taps are simply not marked.
    if (selectMark) {
        selectMark->setVisible(false);
        addChild(selectMark, 2);
    }
    InitPicMatrix(rowCount, columnCount);
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Draws one of eight picture groups, but not the one of the grid before, so two grids in a row
// differ.
int MiniGameFindDiffScene::getPairId() {
    int pair = createRandomInt(0, 7);
    while (pair == lastPairId) pair = createRandomInt(0, 7);
    lastPairId = pair;
    return pair;
}

// The range for the odd cell grows with the grid that onTouchBegan sets for the same foundCount:
// two columns at first, three from 3 finds on, and four from 9. Changing a threshold here means
// changing it there too.
void MiniGameFindDiffScene::confirmRuleDifId() {
    if (foundCount <= 2) {
        oddRow = createRandomInt(1, 100) < 6 ? 1 : 0;
        oddColumn = createRandomInt(1, 10) < 6 ? 1 : 0;
    } else if (foundCount <= 5) {
        oddRow = createRandomInt(1, 10) < 6 ? 1 : 0;
        oddColumn = thirds();
    } else if (foundCount <= 8) {
        oddRow = thirds();
        oddColumn = thirds();
    } else if (foundCount <= 11) {
        oddRow = thirds();
        oddColumn = quarters();
    } else {
        oddRow = quarters();
        oddColumn = quarters();
    }
}

void MiniGameFindDiffScene::InitPicMatrix(int rows, int columns) {
    const float gap = dynamicValue(10);
    const int pair = getPairId();
    // Each group owns three pictures and the last is the odd one: group 0 has a1 to a3 with a3
    // odd, group 7 has a22 to a24 with a24 odd.
    const int odd = 3 * (pair + 1);
    // Left edge of the centred grid: a width of 640 with three cells of 100 and gaps of 10 gives
    // (640 - 300 - 20) / 2 = 160. The height is centred within the lower 90% of the scene.
    const float x0 = (sceneSize.width - cellSize.width * columns - (columns - 1) * gap) * 0.5f;
    const float y0 = (sceneSize.height * 0.9f - cellSize.height * rows - (rows - 1) * gap) * 0.5f;
    // Which picture fills the other cells depends on the finds so far. For odd picture 9 it is 8
    // up to 5 finds, 7 from 6 to 11, and from 12 on either of them with equal chance.
    int common = odd - 1;
    if (foundCount >= 12) {
        common = createRandomInt(1, 100) < 51 ? odd - 2 : odd - 1;
    } else if (foundCount >= 6) {
        common = odd - 2;
    }
    confirmRuleDifId();
    // A grid that came out smaller than the rule's range still has its odd cell inside.
    if (oddRow >= rows || oddColumn >= columns) {
        logWarning("MiniGameFindDiffScene: odd cell (%d, %d) outside a %d x %d grid", oddRow, oddColumn, rows, columns);
        oddRow = std::min(oddRow, rows - 1);
        oddColumn = std::min(oddColumn, columns - 1);
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            Picture* cell = Picture::create();
            if (!cell) continue;
            const bool isOdd = i == oddColumn && j == oddRow;
            // Cells are stored column by column, so the index is column times rows plus row: in a
            // grid of 2 rows and 3 columns, column 2 and row 1 give 5. onTouchBegan compares the
            // tapped index with this, so the loops must keep their order.
            if (isOdd) oddIndex = oddColumn * rows + oddRow;
            cell->cellSprite = Sprite::create(diffPicture(isOdd ? odd : common));
            // A cell whose picture fails to load still goes into the list, so the indexes after it
            // stay right. The touch test passes over it.
            if (cell->cellSprite) {
                cell->cellSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
                cell->cellSprite->setPosition(x0 + i * (cellSize.width + gap) + cellSize.width / 2,
                                              y0 + j * (cellSize.height + gap) + cellSize.height / 2);
                cell->cellSprite->setOpacity(0);
                cell->addChild(cell->cellSprite);
                cell->cellSprite->runAction(FadeIn::create(0.5f));
            }
            addChild(cell, 2);
            pictures.emplace_back(cell);
        }
    }
}

// The old cells leave the layer before the vector lets go of them. The new grid takes whatever
// size and foundCount the last tap left behind.
void MiniGameFindDiffScene::ChangMatrixStyle() {
    for (auto& cell : pictures) {
        cell->setVisible(false);
        cell->removeFromParentAndCleanup(true);
    }
    pictures.clear();
    InitPicMatrix(rowCount, columnCount);
}

void MiniGameFindDiffScene::initCountDownLayer() {
    MiniGameFlow::addCountDown(getParent(), this);
    gameState = -1;
}

void MiniGameFindDiffScene::goStart() { gameState = 0; }

bool MiniGameFindDiffScene::onTouchBegan(Touch* touch, Event*) {
    // Taps are ignored while a result is shown, so one grid is judged only once.
    if (isShowingResult) return true;
    const Vec2 t = touch->getLocation();
    int hit = -1;
    Vec2 centre;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Sprite* sprite = pictures[i]->cellSprite;
        if (!sprite) continue;
        const Vec2 c = sprite->getPosition();
        // A tap counts within half a cell of the centre, edges included. One in a gap or outside
        // the grid hits nothing and costs nothing.
        if (std::fabs(c.x - t.x) <= cellSize.width / 2 && std::fabs(c.y - t.y) <= cellSize.height / 2) {
            hit = static_cast<int>(i);
            centre = c;
            break;
        }
    }
    if (hit < 0) return true;
    const char* mark = "select1.png";
    if (hit == oddIndex) {
        // The sound names are swapped in the package: the right tap plays "touchWrong".
        MiniGameScreenParts::playSound("touchWrong.mp3");
        score += 2;
        ++foundCount;
        // The grid grows at 3, 6, 9 and 12 finds and then stays 4 x 4. The size is only noted
        // here; the grid on screen changes after the pause, in ChangMatrixStyle.
        if (foundCount == 3) {
            rowCount = 2;
            columnCount = 3;
        } else if (foundCount == 6) {
            rowCount = 3;
            columnCount = 3;
        } else if (foundCount == 9) {
            rowCount = 3;
            columnCount = 4;
        } else if (foundCount == 12) {
            rowCount = 4;
            columnCount = 4;
        }
        mark = "select2.png";
    } else {
        MiniGameScreenParts::playSound("touchCorrect.mp3");
    }
    if (selectMark) {
        selectMark->setVisible(true);
        selectMark->setPosition(centre);
        // One sprite serves for both marks, so its picture is set on every tap: select2 for the
        // odd cell, select1 for another.
        if (Texture2D* texture = TextureCache::instance().addImage(MiniGameUtil::getFindDiffPath(mark)))
            selectMark->setTexture(texture);
        selectMark->runAction(FadeOut::create(0.5f));
    }
    // Starts the pause that update counts down. A wrong tap brings a new grid as well, but without
    // points and without a step in foundCount.
    isShowingResult = true;
    pauseFrames = 0;
    for (auto& cell : pictures)
        if (cell->cellSprite) cell->cellSprite->runAction(FadeOut::create(0.5f));
    return true;
}

void MiniGameFindDiffScene::onTouchMoved(Touch*, Event*) {}
void MiniGameFindDiffScene::onTouchEnded(Touch*, Event*) {}
void MiniGameFindDiffScene::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void MiniGameFindDiffScene::update(float) {
    if (gameState != 0) return;
    // The clock runs on during the pause after a tap. When time runs out here isShowingResult is
    // cleared, so the next line leaves and no new grid is dealt.
    GameTimeUpdate();
    if (!isShowingResult) return;
    if (++pauseFrames < kJudgeFrames) return;
    isShowingResult = false;
    if (selectMark) {
        selectMark->setVisible(false);
        // The fade is stopped before the opacity is restored, since a fade still running would
        // lower it again and the next mark would start out faint.
        selectMark->stopAllActions();
        selectMark->setOpacity(255);
    }
    ChangMatrixStyle();
}

void MiniGameFindDiffScene::GameTimeUpdate() {
    ++frameCount;
    // Time is counted in frames, 60 to the second, and cut to whole seconds: with a limit of 2700
    // frames the first call gives 2699 / 60 and shows 44.
    const int seconds = static_cast<int>((static_cast<float>(timeLimitFrames) - static_cast<float>(frameCount)) / 60.0f);
    if (hudLayer) hudLayer->getScoreAndTimer(seconds, score);
    // The equality test is enough because frameCount rises by one per call. gameState 1 then stops
    // update, so the pop-up is added once.
    if (frameCount == timeLimitFrames) {
        MiniGameFlow::addGameOver(getParent(), this);
        gameState = 1;
        isShowingResult = false;
    }
}

void MiniGameFindDiffScene::ToResult() {
    MiniGameFlow::finishGame(kHighScoreKey, score, highScore, kRewardGameId);
}
