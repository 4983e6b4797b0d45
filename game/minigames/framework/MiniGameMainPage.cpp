// The mini-game menu: top bar, grid of game cells, and the reward count-up after a game.
#include "game/minigames/framework/MiniGameMainPage.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/QXAD.h"
#include "game/minigames/framework/MiniGameBgLayer.h"
#include "game/minigames/framework/MiniGameReminder.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameUtil.h"

namespace {

// Shows the mini-game menu and counts the last game's reward into the displayed balance. scene()
// stacks the background, the page and the layer with the top bar; the grid follows from update()
// once that scene is running, and takes its cells from the page's delegate methods. The globals
// globle_GameId and getCoin say which game paid and how much. While a reward is pending the menu
// is locked: the paying cell gets a mark, moveCoinToAim sends a gem from it to the bar, and
// addCoinUpdate raises the balance to the stored value, clears getCoin and unlocks.
engine::Sprite* commonSprite(const char* name) {
    return engine::Sprite::create(MiniGameUtil::getUICommonPath(name));
}

void playButtonSound() {
    engine::AudioEngine::instance().playEffect("button.wav");
}

// Gems added per count-up tick: one more for every 20 gems above 30, at most 10.
int countStepFor(int coins) {
    if (coins <= 30) return 1;
    // 31 gems give a step of 2 and 51 give 3; a reward of 100 gives 2 + 69 / 20 = 5 and so takes
    // 20 ticks. From 191 gems on the step is 10.
    const int step = 2 + (coins - 31) / 20;
    return step > 10 ? 10 : step;
}

}  // namespace

engine::Scene* MiniGameMainPage::scene(int, bool keepProp) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MiniGameBgLayer* background = MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("bg.png").c_str()))
        scene->addChild(background, 0);
    if (!keepProp) MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
    MiniGameMainPage* page = MiniGameMainPage::create();
    // The caller then gets a scene with at most the background; null is returned only when the
    // scene itself cannot be made.
    if (!page) {
        engine::logError("MiniGameMainPage: the menu could not be built");
        return scene;
    }
    scene->addChild(page, 1);
    // Setting this after create() is early enough, because the grid asks for the count only from
    // update(), not during init.
    page->cellCount = 4;
    // The page keeps its hold too: the flying gem lands on this layer later.
    if (page->uiLayer) scene->addChild(page->uiLayer.get(), 4);
    return scene;
}

// The stored gems already include the reward, so the display starts below them: 120 stored with
// getCoin 20 starts at 100 and counts up to 120. Without a reward the menu is unlocked from the
// start.
MiniGameMainPage::MiniGameMainPage()
    : balanceShown(readSetting(GameKeys::My_Gems) - getCoin), closeEnabled(getCoin == 0) {
    isMiniGamePractice = true;
}

bool MiniGameMainPage::init() {
    QXAD::showAD(false);
    if (!MiniGameBaseLayer::init()) return false;
    designSize = kMiniGameSizeDevice;
    // The bar gets a layer of its own, which the page holds but does not add as a child; scene()
    // places it above the page.
    uiLayer = engine::Layer::create();
    if (!uiLayer) return false;
    MiniGameUtil::scaleLayerToMiddleTop(uiLayer.get(), designSize);

    if (engine::Sprite* bar = commonSprite("bar1.png")) {
        const engine::Size barSize = bar->getContentSize();
        bar->setPosition(designSize.width / 2, designSize.height - barSize.height / 2);
        // Stretches the bar in width only, along with the children added to it below; the test
        // avoids dividing by zero for a picture without width.
        if (barSize.width > 0) bar->setScaleX(kMiniGameSizeDevice.width / barSize.width);

        if (engine::Sprite* goldBar = commonSprite("goldbar.png")) {
            const engine::Size goldSize = goldBar->getContentSize();
            goldBar->setPosition(barSize.width / 2, barSize.height / 2);
            bar->addChild(goldBar);
            // The bar is not on uiLayer yet, so its parent transform leads into uiLayer's space.
            coinTargetPoint = bar->nodeToParentTransform().apply(
                engine::Vec2(barSize.width / 2 - goldSize.width * 0.32f, barSize.height / 2));

            balanceLabel = MiniGameImageLabelSprite::node();
            if (balanceLabel) {
                // Only digits are mapped, so the label would leave out another character, such as
                // a minus sign, with a warning.
                for (int digit = 0; digit <= 9; ++digit) {
                    const std::string key = engine::format("%d", digit);
                    const std::string picture = MiniGameUtil::getUICommonPath(engine::format("score_%d.png", digit).c_str());
                    balanceLabel->mapTextWithImageName(key.c_str(), picture.c_str());
                }
                balanceLabel->setPosition(goldSize.width * 0.3f, goldSize.height * 0.2f);
                // Must follow the mapping loop, since the label looks up its pictures while the
                // text is being set.
                balanceLabel->setTextWithSpace(MiniGameUtil::convertIntToString(balanceShown).c_str(), 0,
                                               MiniGameImageLabelSpriteFileTypeImage,
                                               MiniGameImageLabelSpriteTextAlignmentLeft);
                balanceLabel->setScale(0.6f);
                goldBar->addChild(balanceLabel);
            }
        }

        auto* close = engine::MenuItemImage::create(MiniGameUtil::getUICommonPath("guanbi1.png"),
                                                    MiniGameUtil::getUICommonPath("guanbi2.png"), this,
                                                    menu_selector(MiniGameMainPage::closeMainPage));
        if (close) {
            close->setPosition(barSize.width - close->getContentSize().width / 2, barSize.height / 2);
            if (engine::Menu* menu = engine::Menu::create(close, nullptr)) {
                menu->setPosition(0, 0);
                bar->addChild(menu);
            }
        }
        uiLayer->addChild(bar, 5);
    }

    // Claims every touch without swallowing it, so nothing behind the menu reacts.
    setTouchEnabled(true);
    // Updates serve to wait for the right moment to open the grid; after that, scrollViewShown
    // makes each one return at once.
    scheduleUpdate();
    return true;
}

void MiniGameMainPage::update(float) {
    if (scrollViewShown) return;
    // The grid goes onto the running scene: wait while a transition is still bringing ours in.
    if (getParent() && engine::Director::instance().getRunningScene() != getParent()) return;
    // The check below reads rewardMark, which itemInScrollViewAtIndex sets, so it relies on the
    // grid having asked for its cells by the time this call returns.
    MiniGameScrollView::showPopupScrollViewWithDelegate(this);
    scrollViewShown = true;
    // A reward for a game that has no cell would otherwise never be counted in, and the
    // menu would stay locked: count it up without the flight.
    if (!closeEnabled && !rewardMark) {
        engine::logWarning("MiniGameMainPage: no cell for game %d; counting its %d gems in directly",
                           globle_GameId, getCoin);
        countStep = countStepFor(getCoin);
        schedule(schedule_selector(MiniGameMainPage::addCoinUpdate), 0.6f);
    }
}

bool MiniGameMainPage::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void MiniGameMainPage::onTouchMoved(engine::Touch*, engine::Event*) {}
void MiniGameMainPage::onTouchEnded(engine::Touch*, engine::Event*) {}
void MiniGameMainPage::onTouchCancelled(engine::Touch*, engine::Event*) {}

int MiniGameMainPage::numberOfCellInScrollView(MiniGameScrollView*) { return cellCount; }
int MiniGameMainPage::numberOfCellInARow(MiniGameScrollView*) { return 2; }
engine::Size MiniGameMainPage::sizeOfCellInScrollView(MiniGameScrollView*) { return engine::Size(152, 152); }

engine::MenuItem* MiniGameMainPage::itemInScrollViewAtIndex(MiniGameScrollView*, int index) {
    // Ids start at 1 and indexes at 0: index 2 becomes id 3, shows game3.png and carries tag 3,
    // from which the selection callback recovers the game.
    const int id = index + 1;
    auto* item = engine::MenuItemImage::create(MiniGameUtil::getUICommonPath("gbar1.png"),
                                               MiniGameUtil::getUICommonPath("gbar2.png"), this,
                                               menu_selector(MiniGameMainPage::selectCellInScrollItemMenuCallFunc));
    if (!item) return nullptr;
    item->setTag(id);
    const engine::Size itemSize = item->getContentSize();
    if (engine::Sprite* picture = commonSprite(engine::format("game%d.png", id).c_str())) {
        picture->setPosition(itemSize.width / 2, itemSize.height / 2);
        item->addChild(picture);
    }
    if (getCoin != 0 && id == globle_GameId) {
        rewardMark = commonSprite("jinbi1.png");
        // An empty sprite stands in for a missing picture, because a null rewardMark would make
        // update() treat the game as having no cell and start the count-up itself.
        if (!rewardMark) rewardMark = engine::Sprite::create();
        if (rewardMark) {
            rewardMark->setPosition(itemSize.width / 2, itemSize.height / 2);
            item->addChild(rewardMark);
            schedule(schedule_selector(MiniGameMainPage::moveCoinToAim), 0.3f);
        }
    }
    return item;
}

void MiniGameMainPage::selectCellInScrollItemMenuCallFunc(engine::Ref* sender) {
    // While a reward is still being counted in, choosing a game would change globle_GameId and
    // clear getCoin in the middle of it.
    if (!closeEnabled) return;
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!cell) return;
    playButtonSound();
    const int id = cell->getTag();
    // The id is used as target[id - 1] below, so a tag of 0 would read in front of the table.
    if (id < 1 || id > 9) {
        engine::logWarning("MiniGameMainPage: a cell with tag %d has no game", id);
        return;
    }
    globle_GameId = id;
    targetScore = target[globle_GameId - 1];
    // The menu stays on the scene stack beneath the reminder, so popping back returns to this same
    // page.
    if (engine::Scene* reminder = MiniGameReminder::scene(globle_GameId)) engine::Director::instance().pushScene(reminder);
    getCoin = 0;
}

void MiniGameMainPage::closeMainPage(engine::Ref* sender) {
    if (!closeEnabled) return;
    // Disabled at once, so that further presses during the 0.6 s wait do not repeat the sound or
    // schedule goBack again.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    playButtonSound();
    scheduleOnce(schedule_selector(MiniGameMainPage::goBack), 0.6f);
}

void MiniGameMainPage::goBack(float) {
    if (closeEnabled) engine::Director::instance().popScene();
}

void MiniGameMainPage::moveCoinToAim(float) {
    // schedule() repeats, so the first run has to cancel it; otherwise another gem would take off
    // every 0.3 s.
    unschedule(schedule_selector(MiniGameMainPage::moveCoinToAim));
    engine::Node* holder = uiLayer.get();
    if (!holder) return;

    // The mark sits in a grid cell while the gem flies on uiLayer, which has its own scale, so the
    // start point is carried over through world space.
    engine::Vec2 from;
    if (rewardMark && rewardMark->getParent())
        from = rewardMark->getParent()->convertToWorldSpace(rewardMark->getPosition());
    // Loaded only to measure it: half its height lowers the gem's starting point, and a missing
    // picture means no shift.
    engine::Sprite* sizer = commonSprite("gbar3.png");
    const float sizerHeight = sizer ? sizer->getContentSize().height : 0;

    flyingGem = commonSprite("gem1.png");
    if (!flyingGem) flyingGem = engine::Sprite::create();
    if (flyingGem) {
        flyingGem->setPosition(holder->convertToNodeSpace(engine::Vec2(from.x, from.y - sizerHeight / 2)));
        holder->addChild(flyingGem, 30);
        gemParticles = engine::ParticleSystemQuad::create(std::string("gold.plist"));
        if (gemParticles) {
            const engine::Size gemSize = flyingGem->getContentSize();
            gemParticles->setPosition(gemSize.width / 2, gemSize.height / 2);
            gemParticles->setAutoRemoveOnFinish(true);
            flyingGem->addChild(gemParticles, 200);
        }
        // coinTargetPoint was worked out in uiLayer's space, the same space the gem moves in. The
        // flight takes 0.5 s and the first count-up tick comes after 0.6 s, so the gem lands
        // before the number changes.
        flyingGem->runAction(engine::MoveTo::create(0.5f, coinTargetPoint));
    }
    if (rewardMark) rewardMark->setVisible(false);
    countStep = countStepFor(getCoin);
    schedule(schedule_selector(MiniGameMainPage::addCoinUpdate), 0.6f);
}

void MiniGameMainPage::addCoinUpdate(float) {
    // Read afresh on each tick, so gems gained or spent during the count-up move the goal with
    // them.
    const int balance = readSetting(GameKeys::My_Gems);
    if (balanceShown < balance) {
        balanceShown += countStep;
        // Cuts off the overshoot of the last step: a reward of 35 counts in twos from 100 to 134,
        // and the next tick would reach 136 but stops at the stored 135.
        if (balanceShown >= balance) balanceShown = balance;
        // Scheduling the same callback again shortens the interval from the opening 0.6 s to 0.05
        // s for the remaining ticks.
        schedule(schedule_selector(MiniGameMainPage::addCoinUpdate), 0.05f);
    } else {
        // The balance is already at or above what is stored (it was spent meanwhile): show
        // the stored value rather than waiting for a balance that never comes.
        balanceShown = balance;
    }
    if (balanceLabel)
        balanceLabel->setTextWithSpace(MiniGameUtil::convertIntToString(balanceShown).c_str(), 0,
                                       MiniGameImageLabelSpriteFileTypeImage,
                                       MiniGameImageLabelSpriteTextAlignmentLeft);
    // Also true in the tick that makes the last step, after the timer was scheduled again above,
    // so unscheduling has to come after that. Clearing getCoin keeps a menu opened later from
    // counting the same reward again.
    if (balanceShown == balance) {
        if (flyingGem) flyingGem->setVisible(false);
        unschedule(schedule_selector(MiniGameMainPage::addCoinUpdate));
        closeEnabled = true;
        getCoin = 0;
    }
}
