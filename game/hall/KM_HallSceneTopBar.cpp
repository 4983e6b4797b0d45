// The hall's top bar: the coins and gems panels with their "+" buttons, the level panel with
// the next level's price, the level arrow, and the dialogs the bar opens with their callbacks.
#include <algorithm>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_LevelUpDialog.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// One glyph is measured for the whole number font, so the fit treats the ten digits as equally
// wide.
constexpr const char* kBalanceDigitPicture = "ui_fstd_lvsz_1.png";
constexpr const char* kPriceDigitPicture = "ui_fssz_0.png";
constexpr const char* kAddNormal = "ui_fstd_an_1.png";
constexpr const char* kAddPressed = "ui_fstd_an_2.png";
// Upper bound of the levels for which upLevelSuccess opens doors.
constexpr int kLastLevel = 4;
// Room for the numbers: balances from x 54 to 124 of their panel, prices from 42 to 96 of
// the level button.
constexpr float kBalanceRoom = 70;
constexpr float kPriceRoom = 54;
constexpr int kPurchaseCoinsZ = 110;
constexpr int kPurchaseGemsZ = 111;

void playMainButtonSound() { AudioEngine::instance().playEffect("main_button.mp3"); }

// A missing picture leaves an empty sprite so that the bar keeps its places.
Sprite* pictureOrEmpty(const char* file) {
    Sprite* sprite = Sprite::create(file);
    // The bar uses the panels made here without a null check, so this fallback has to stay.
    return sprite ? sprite : Sprite::create();
}

int pictureWidth(const char* file) {
    // The sprite is made only to be measured and never joins the tree. A missing picture gives 0,
    // which fitScale answers with scale 1.
    Sprite* sprite = Sprite::create(file);
    return sprite ? static_cast<int>(sprite->getContentSize().width) : 0;
}

// Counts by repeated division: 1250 gives 125, 12, 1 and then 0, so three steps are added to the
// initial 1 and the result is 4. Zero counts as one digit.
int decimalDigits(int value) {
    int digits = 1;
    while ((value /= 10) != 0) ++digits;
    return digits;
}

// The scale at which `count` glyphs of `digitWidth` fill `room`, never above 1; 1 when the
// digits cannot be measured.
float fitScale(float room, int digitWidth, int count) {
    if (digitWidth <= 0 || count <= 0) return 1;
    // With a room of 70 and glyphs 14 wide, five digits need exactly 70 and keep scale 1, while
    // six need 84 and shrink to about 0.83.
    return std::min(1.0f, room / (static_cast<float>(digitWidth) * static_cast<float>(count)));
}

// Both balances share the smaller of their two scales, so their digits stay the same size. With
// glyphs 20 wide, 1250 coins need 80 and give 0.875, and 30 gems need 40 and give 1, so both
// labels get 0.875.
void applyBalanceScale(KWImageLabelSpriteFormated* coinsLabel, KWImageLabelSpriteFormated* gemsLabel, int coins,
                       int gems) {
    const int width = pictureWidth(kBalanceDigitPicture);
    const float scale =
        std::min(fitScale(kBalanceRoom, width, decimalDigits(coins)), fitScale(kBalanceRoom, width, decimalDigits(gems)));
    if (coinsLabel) coinsLabel->setScale(scale);
    if (gemsLabel) gemsLabel->setScale(scale);
}

void applyPriceScale(KWImageLabelSprite* costCoinsLabel, KWImageLabelSprite* costGemsLabel, int nextLevelGems) {
    const int width = pictureWidth(kPriceDigitPicture);
    auto fit = [width](KWImageLabelSprite* label) {
        // A missing label counts as 1, so it never shrinks the other price.
        return label ? fitScale(kPriceRoom, width, label->getImageLabelCount()) : 1.0f;
    };
    // A gem price of 0 is hidden by the callers, so it has no say in the scale of the coin price.
    const float scale = nextLevelGems == 0 ? fit(costCoinsLabel) : std::min(fit(costCoinsLabel), fit(costGemsLabel));
    if (costCoinsLabel) costCoinsLabel->setScale(scale);
    if (costGemsLabel && nextLevelGems != 0) costGemsLabel->setScale(scale);
}

// Maps the characters 0 to 9 to pictures named by prefix and digit, so "ui_fssz_" yields
// ui_fssz_0.png to ui_fssz_9.png. No other character is mapped here, so these labels are meant for
// plain non-negative numbers. Returns null when the label cannot be made, and the callers check
// for that.
KWImageLabelSprite* digitLabel(const char* prefix) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        const std::string digit = std::to_string(d);
        label->mapTextWithImageName(digit.c_str(), (prefix + digit + ".png").c_str());
    }
    // Anchored at the middle of the left edge, so a position names where the number starts and
    // scaling it down keeps that start in place.
    label->setAnchorPoint(Vec2(0, 0.5f));
    return label;
}

void setNumber(KWImageLabelSprite* label, int value, float space, KWImageLabelSpriteTextAlignment alignment) {
    // A null label is skipped here, which lets upLevelSuccess set its numbers without checks of
    // its own.
    if (label)
        label->setTextWithSpace(engine::format("%d", value).c_str(), space, KWImageLabelSpriteFileTypeImage,
                                alignment);
}

// One balance panel: its icon, "+" button (in a menu of its own) and number.
MenuItemImage* fillBalancePanel(Sprite* panel, const char* icon, KM_HallScene* hall, SEL_MenuHandler handler,
                                engine::WeakNodePtr<KWImageLabelSpriteFormated>& label, int value) {
    const float ph = panel->getContentSize().height;
    if (Sprite* picture = Sprite::create(icon)) {
        picture->setPosition(32, ph / 2 + 4);
        panel->addChild(picture);
    }
    MenuItemImage* button = MenuItemImage::create(kAddNormal, kAddPressed, hall, handler);
    // Without its pictures the button is null and no menu is made, but the panel still gets its
    // number. The caller then stores null.
    if (button) {
        button->setScale(0.9f);
        Menu* menu = Menu::create(button, nullptr);
        menu->setPosition(154, ph / 2 + 2);
        panel->addChild(menu);
    }
    // The reference is the hall's own weak pointer, so updateMyCoinsLabel can later reach the
    // label while the panel owns it.
    label = TQUtilities::font_gk_number(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    if (label) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(54, ph / 2 + 4);
        label->setText(engine::format("%d", value).c_str());
        panel->addChild(label, 3);
    }
    return button;
}

}  // namespace

// Works from designSize, topbarLayer, coins, gems and level, so these must be set before the call.
// The two balance panels stack down from the top edge in units of hf: with hf at 100 the gems
// panel is centred 50 below the top and the coins panel 130 below.
void KM_HallScene::uiTopCoinBarPanelsInit(float hf) {
    const float W = designSize.width, H = designSize.height;

    coinsPanel = pictureOrEmpty("ui_jbl_1.png");
    // The balance panels hang by their right edge and the level panel by its left edge, which
    // keeps a gap of 30 around the middle of the screen whatever the picture widths.
    coinsPanel->setAnchorPoint(Vec2(1, 0.5f));
    coinsPanel->setPosition(W / 2 - 30, H - 1.3f * hf);
    topbarLayer->addChild(coinsPanel, 1);

    Sprite* gemsPanel = pictureOrEmpty("ui_jbl_1.png");
    gemsPanel->setAnchorPoint(Vec2(1, 0.5f));
    gemsPanel->setPosition(W / 2 - 30, H - 0.5f * hf);
    topbarLayer->addChild(gemsPanel, 1);

    levelPanel = pictureOrEmpty("ui_sjk.png");
    levelPanel->setAnchorPoint(Vec2(0, 0.5f));
    // Leaves 20 above the panel: a height of 160 puts the centre 100 below the top edge and the
    // upper border 20 below it.
    levelPanel->setPosition(W / 2, H - levelPanel->getContentSize().height / 2 - 20);
    topbarLayer->addChild(levelPanel, 1);

    addCoinsButton = fillBalancePanel(coinsPanel, "ui_fstd_gold.png", this,
                                      menu_selector(KM_HallScene::topbarByCoinsClickCallback), coinsLabel, coins);
    addGemsButton = fillBalancePanel(gemsPanel, "ui_fstd_zs.png", this,
                                     menu_selector(KM_HallScene::topbarByGemsClickCallback), gemsLabel, gems);
    applyBalanceScale(coinsLabel, gemsLabel, coins, gems);

    // Level 4 has no successor, so its prices are not looked up and both stay at 0.
    const bool canBuy = level <= 3;
    if (canBuy) {
        // The price is looked up by the level being bought. The clamp in getTableLevel makes a
        // stored level of 0 ask for level 2, and level 3 asks for level 4, the highest one
        // requested.
        nextLevelCoins = TQUtilities::getLevelUpNeedCoins(getTableLevel() + 1);
        nextLevelGems = TQUtilities::getLevelUpNeedGems(getTableLevel() + 1);
    }

    const Size lp = levelPanel->getContentSize();
    // Built at the last level too and hidden further down. The title and the price are children of
    // the button, so hiding it takes them along.
    levelUpButton = MenuItemImage::create("ui_fstd_an_t3.png", "ui_fstd_an_t4.png", this,
                                          menu_selector(KM_HallScene::topbarUpLevelClickCallback));
    if (levelUpButton) {
        Menu* menu = Menu::create(levelUpButton, nullptr);
        menu->setPosition(lp.width / 2 - 2, 48);
        levelPanel->addChild(menu);
        const float bh = levelUpButton->getContentSize().height;
        if (Sprite* title = Sprite::create("ui_levelup.png")) {
            title->setAnchorPoint(Vec2(0, 0.5f));
            title->setPosition(98, bh / 2);
            levelUpButton->addChild(title, 3);
        }
        costCoinIcon = Sprite::create("ui_jbl_4.png");
        if (costCoinIcon) {
            costCoinIcon->setPosition(24, 24);
            costCoinIcon->setScale(0.6f);
            levelUpButton->addChild(costCoinIcon, 3);
        }
        costCoinsLabel = digitLabel("ui_fssz_");
        if (costCoinsLabel) {
            setNumber(costCoinsLabel, nextLevelCoins, -2, KWImageLabelSpriteTextAlignmentLeft);
            costCoinsLabel->setPosition(42, 24);
            levelUpButton->addChild(costCoinsLabel, 3);
        }
        costGemIcon = Sprite::create("ui_fstd_zs.png");
        if (costGemIcon) {
            costGemIcon->setPosition(24, 54);
            costGemIcon->setScale(0.6f);
            levelUpButton->addChild(costGemIcon, 3);
        }
        costGemsLabel = digitLabel("ui_fssz_");
        if (costGemsLabel) {
            setNumber(costGemsLabel, nextLevelGems, -2, KWImageLabelSpriteTextAlignmentLeft);
            costGemsLabel->setPosition(42, 54);
            levelUpButton->addChild(costGemsLabel, 3);
        }
        // Has to follow both setNumber calls, because the scale is worked out from the number of
        // glyphs the labels hold.
        applyPriceScale(costCoinsLabel, costGemsLabel, nextLevelGems);
        // Without a gem price the gem row disappears and the coin row moves from its lower place
        // at 24 to the middle of the button.
        if (nextLevelGems == 0) {
            if (costGemsLabel) costGemsLabel->setVisible(false);
            if (costGemIcon) costGemIcon->setVisible(false);
            if (costCoinsLabel) costCoinsLabel->setPositionY(bh / 2);
            if (costCoinIcon) costCoinIcon->setPositionY(bh / 2);
        }
    }

    levelLabel = digitLabel("ui_wzsz_");
    if (levelLabel) {
        setNumber(levelLabel, level, -6, KWImageLabelSpriteTextAlignmentCenter);
        levelLabel->setPosition(150, 110);
        levelPanel->addChild(levelLabel, 3);
    }
    levelTitleSprite = Sprite::create("ui_wz_1.png");
    if (levelTitleSprite) {
        levelTitleSprite->setPosition(86, 110);
        levelPanel->addChild(levelTitleSprite, 3);
    }
    if (!canBuy) {
        if (levelUpButton) levelUpButton->setVisible(false);
        if (levelLabel) levelLabel->setVisible(false);
        // The pointer is reused for the "max" picture, so the old title must leave the panel first
        // or both would be drawn.
        if (levelTitleSprite) levelTitleSprite->removeFromParentAndCleanup(true);
        levelTitleSprite = Sprite::create("level_max.png");
        if (levelTitleSprite) {
            levelTitleSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
            levelTitleSprite->setPosition(lp.width / 2, lp.height / 2);
            levelPanel->addChild(levelTitleSprite, 3);
        }
    }
}

// Reads both balances again from the settings, then brings the labels, their scale and the level
// arrow into line. The purchase and close callbacks all come through here. The sender is unused,
// so null is fine.
void KM_HallScene::updateMyCoinsLabel(Ref*) {
    coins = readSetting(GameKeys::My_Coins);
    gems = readSetting(GameKeys::My_Gems);
    if (coinsLabel) coinsLabel->setText(engine::format("%d", coins).c_str(), 0.4f);
    if (gemsLabel) gemsLabel->setText(engine::format("%d", gems).c_str(), 0.4f);
    // The digit count may have changed: going from 990 to 1090 adds a fourth digit and may need a
    // smaller scale.
    applyBalanceScale(coinsLabel, gemsLabel, coins, gems);
    applyLevelArrowRule(coins, gems);
}

// Compares against the prices stored by the panel setup or by upLevelSuccess, so those must be
// current. A price of 500 coins and 0 gems shows the arrow at 500 coins and hides it at 499. The
// level test is needed separately, because at level 4 the stored prices no longer describe
// anything to buy.
void KM_HallScene::applyLevelArrowRule(int coinsNow, int gemsNow) {
    if (!levelArrow) return;
    // Once enter has sent the patient out the arrow stays hidden, whatever a refresh reads.
    const bool show = !leaving && coinsNow >= nextLevelCoins && gemsNow >= nextLevelGems &&
                      readSetting(GameKeys::My_Level_Unset) <= 3;
    levelArrow->setVisible(show);
}

void KM_HallScene::topbarByCoinsClickCallback(Ref*) {
    playMainButtonSound();
    // The hall is the dialog's delegate, so results come back through onPurchaseCoinsSucceeded and
    // onClosePurchaseCoins. The latter undoes the showStickee(false, 2) below.
    UI_DialogFrame::openOnRunningScene(UI_PurchaseCoinsLayer::create(this), kPurchaseCoinsZ);
    QXAD::showStickee(false, 2);
}

void KM_HallScene::topbarByGemsClickCallback(Ref*) {
    playMainButtonSound();
    UI_DialogFrame::openOnRunningScene(UI_PurchaseGemsLayer::create(this), kPurchaseGemsZ);
    QXAD::showStickee(false, 2);
}

void KM_HallScene::topbarUpLevelClickCallback(Ref*) {
    // The button is hidden at the last level, and this check keeps the rule even if the handler is
    // called directly.
    if (level > 3) return;
    updateMyCoinsLabel(nullptr);
    playMainButtonSound();
    UI_LevelUpDialog* dialog = UI_LevelUpDialog::create();
    // The delegate is set before the dialog opens, so upLevelSuccess and closeUpLevelDialog can
    // reach the hall from the start.
    if (dialog) dialog->setLevelUpDialogDelegate(this);
    UI_DialogFrame::openOnRunningScene(dialog, UI_LevelUpDialog::kZOrder);
    QXAD::showStickee(false, 2);
}

// Expects the new level and balances to be in the store already, since it reads them from there.
// It updates the current bar, opens the doors, and then replaces the whole hall with a new one.
void KM_HallScene::upLevelSuccess() {
    // A second report would otherwise build and install another hall.
    if (leaving) {
        logWarning("hall: a level-up reported while the hall is already leaving; ignored");
        return;
    }
    updateMyCoinsLabel(nullptr);
    level = readPlayerLevel();
    setNumber(levelLabel, level, -6, KWImageLabelSpriteTextAlignmentCenter);

    if (level <= 3) {
        nextLevelCoins = TQUtilities::getLevelUpNeedCoins(getTableLevel() + 1);
        nextLevelGems = TQUtilities::getLevelUpNeedGems(getTableLevel() + 1);
        setNumber(costCoinsLabel, nextLevelCoins, -2, KWImageLabelSpriteTextAlignmentLeft);
        setNumber(costGemsLabel, nextLevelGems, -2, KWImageLabelSpriteTextAlignmentLeft);
        if (nextLevelGems == 0 && levelUpButton) {
            const float bh = levelUpButton->getContentSize().height;
            if (costGemsLabel) costGemsLabel->setVisible(false);
            if (costGemIcon) costGemIcon->setVisible(false);
            if (costCoinsLabel) costCoinsLabel->setPositionY(bh / 2);
            if (costCoinIcon) costCoinIcon->setPositionY(bh / 2);
        }
    } else {
        // Reaching level 4 leaves the panel as the setup builds it for that level: no button or
        // number, only the centred "max" picture.
        if (levelUpButton) levelUpButton->setVisible(false);
        if (levelLabel) levelLabel->setVisible(false);
        if (levelTitleSprite) levelTitleSprite->removeFromParentAndCleanup(true);
        levelTitleSprite = Sprite::create("level_max.png");
        if (levelTitleSprite && levelPanel) {
            levelTitleSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
            levelTitleSprite->setPosition(levelPanel->getContentSize().width / 2,
                                          levelPanel->getContentSize().height / 2);
            levelPanel->addChild(levelTitleSprite, 3);
        }
    }

    // Only doors 2 to 4 have lock boards, so level 1 has nothing to open.
    if (level >= 2 && level <= kLastLevel) openDoorsOfLevel();
    // Set before scene() builds the next hall below, so the value is in place by then.
    GameSharedService::getGameInstance()->setNewDoorIndex(level);
    // The refresh at the top judged the arrow by the old prices, so it is judged again with the
    // new ones. This must come before leaving is set, which would force the arrow to stay hidden.
    applyLevelArrowRule(readSetting(GameKeys::My_Coins), readSetting(GameKeys::My_Gems));

    // The new hall builds its bar afresh from the store.
    leaving = true;
    Director::instance().replaceScene(KM_HallScene::scene());
}

void KM_HallScene::closeUpLevelDialog() {
    updateMyCoinsLabel(nullptr);
    QXAD::showStickee(true, 2);
}

// Success only refreshes the bar. The matching showStickee(true, 2) waits for
// onClosePurchaseCoins, and the gems pair below splits the work the same way.
void KM_HallScene::onPurchaseCoinsSucceeded() { updateMyCoinsLabel(nullptr); }

void KM_HallScene::onClosePurchaseCoins() {
    updateMyCoinsLabel(nullptr);
    QXAD::showStickee(true, 2);
}

void KM_HallScene::onPurchaseGemsSucceeded() { updateMyCoinsLabel(nullptr); }

void KM_HallScene::onClosePurchaseGems() {
    updateMyCoinsLabel(nullptr);
    QXAD::showStickee(true, 2);
}
