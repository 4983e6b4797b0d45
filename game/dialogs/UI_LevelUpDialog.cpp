// The level-up dialog: its price row, the payment and the level banner.
#include "game/dialogs/UI_LevelUpDialog.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/KWLevelUpDialogDelegate.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/ui/KWImageLabelSprite.h"
#include "game/ui/TQPopLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// Sells the next player level for coins and, where the price asks for them, gems. init reads level
// and balance from the settings, derives the price and builds the panel; a tap on the level-up
// button then removes the panel and either closes, opens the not-enough dialog, or stores the new
// level and balance and runs the banner. The delegate hears of a success only after the banner,
// once the dialog has left the tree. Several steps may destroy the dialog, so code after a removal
// uses locals only.
constexpr const char* kPanelPicture = "ui_tck_2.png";
constexpr const char* kPriceDigitPicture = "ui_wzsz_0.png";

// A picture centred on `at` in `parent`; a missing picture is left out (the sprite logs it).
Sprite* addPicture(Node* parent, const std::string& file, const Vec2& at, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Each digit is mapped to its own picture, so 250 is drawn from ui_wzsz_2, ui_wzsz_5 and
// ui_wzsz_0. The left-middle anchor makes the label's x its left edge, which the room calculations
// in buildPriceRow rely on.
KWImageLabelSprite* priceLabel(int value) {
    KWImageLabelSprite* label = KWImageLabelSprite::node();
    if (!label) return nullptr;
    label->setAnchorPoint(Vec2(0, 0.5f));
    for (int d = 0; d <= 9; ++d) {
        const std::string digit = std::to_string(d);
        label->mapTextWithImageName(digit.c_str(), ("ui_wzsz_" + digit + ".png").c_str());
    }
    label->setTextWithSpace(engine::format("%d", value).c_str(), -2, KWImageLabelSpriteFileTypeImage,
                            KWImageLabelSpriteTextAlignmentLeft);
    return label;
}

// Loads the picture just to measure it; a missing one gives 0, which fitOf treats as not
// measurable.
int pictureWidth(const char* file) {
    Sprite* sprite = Sprite::create(file);
    return sprite ? static_cast<int>(sprite->getContentSize().width) : 0;
}

// How far a label may grow or must shrink to fill `room`; 0 when it cannot be measured
// (a missing digit picture) or has no room, and then it keeps its size.
float fitOf(KWImageLabelSprite* label, int room, int digitWidth) {
    if (!label) return 0;
    const int need = digitWidth * label->getImageLabelCount();
    if (need <= 0 || room <= 0) return 0;
    // Four digits of width 20 need 80: a room of 120 gives 1.5 and the label grows, a room of 60
    // gives 0.75 and it shrinks.
    return static_cast<float>(room) / static_cast<float>(need);
}

}  // namespace

UI_LevelUpDialog* UI_LevelUpDialog::create() { return createAutoreleased<UI_LevelUpDialog>(); }

bool UI_LevelUpDialog::init() {
    if (!Layer::init()) return false;
    designSize = kSizeDevice;
    levelUpDone = false;
    delegate = nullptr;

    coins = readSetting(GameKeys::My_Coins);
    gems = readSetting(GameKeys::My_Gems);
    level = readPlayerLevel();
    // Depends on the level read just above, and must run before buildContent shows the price.
    getUpLevelCoinsNum();

    UI_DialogFrameParams params;
    params.panelImage = kPanelPicture;
    params.closePlacement = UI_ClosePlacement::None;  // placed below, above the content
    params.blackLayer = false;                        // this dialog's own, below the pop layer
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    popLayer = frame.popLayer;
    panel = frame.panel;

    const Size window = Director::instance().getWinSize();
    // Starts fully transparent and fades to an opacity of 150 out of 255 in 0.3 s; it is sized by
    // the window, not by the design size.
    blackLayer = LayerColor::create(Color4B(0, 0, 0, 0), window.width, window.height);
    if (blackLayer) {
        blackLayer->setPosition(0, 0);
        blackLayer->runAction(FadeTo::create(0.3f, 150));
        addChild(blackLayer, -1);
    }

    if (panel) {
        closeItem = MenuItemImage::create(UI_DialogFrame::kCloseNormal, UI_DialogFrame::kClosePressed, this,
                                          menu_selector(UI_LevelUpDialog::closeAlert));
        if (closeItem) {
            closeItem->setPosition(UI_DialogFrame::closePosition(UI_ClosePlacement::B, panel->getContentSize(),
                                                                 closeItem->getContentSize()));
            UI_DialogFrame::addMenuToPanel(panel, closeItem, 2);
        }
        // Called only with a panel, since buildContent adds to it without checking.
        buildContent();
    }
    return true;
}

void UI_LevelUpDialog::onEnter() { Layer::onEnter(); }

void UI_LevelUpDialog::setLevelUpDialogDelegate(KWLevelUpDialogDelegate* value) { delegate = value; }

// The price belongs to the level being bought: at level 2 the costs of level 3 are looked up.
// Outside 1 to 3 both stay 0, so a zero price does not mean a free level; doneAlert tells the two
// apart by the level.
void UI_LevelUpDialog::getUpLevelCoinsNum() {
    coinCost = 0;
    gemCost = 0;
    if (level >= 1 && level <= 3) {
        coinCost = TQUtilities::getLevelUpNeedCoins(level + 1);
        gemCost = TQUtilities::getLevelUpNeedGems(level + 1);
    }
}

// Shows the step from the current level to the next: at level 2 the row at the top uses ui_djt_2
// and ui_djt_3, and the pictures below it use number 3. Pictures that fail to load are skipped,
// but without the button there is no price row, as its parts are children of the button.
void UI_LevelUpDialog::buildContent() {
    addPicture(panel, "ui_djt.png", Vec2(140, 602));
    addPicture(panel, engine::format("ui_djt_%d.png", level), Vec2(212, 602));
    addPicture(panel, "ui_jt_2.png", Vec2(288, 602));
    addPicture(panel, "ui_djt.png", Vec2(383, 602));
    addPicture(panel, engine::format("ui_djt_%d.png", level + 1), Vec2(453, 602));
    addPicture(panel, "ui_wz_3.png", Vec2(288, 492));
    addPicture(panel, engine::format("ui_sjt_%d.png", level + 1), Vec2(288, 366));
    addPicture(panel, engine::format("ui_unsj_%d.png", level + 1), Vec2(288, 270));

    levelUpItem = MenuItemImage::create("ui_levelup_1.png", "ui_levelup_2.png", this,
                                        menu_selector(UI_LevelUpDialog::doneAlert));
    if (!levelUpItem) {
        logError("UI_LevelUpDialog: no level-up button picture; only the close button is left");
        return;
    }
    Menu* menu = Menu::create(levelUpItem, nullptr);
    menu->setPosition(288, 140);
    panel->addChild(menu);
    buildPriceRow();
}

void UI_LevelUpDialog::buildPriceRow() {
    const float buttonWidth = levelUpItem->getContentSize().width;
    coinIcon = addPicture(levelUpItem, "ui_jbl_4.png", Vec2(126, 108));
    const float coinIconWidth = coinIcon ? coinIcon->getContentSize().width : 0;
    coinLabel = priceLabel(coinCost);
    if (!coinLabel) return;
    levelUpItem->addChild(coinLabel, 3);
    const int digitWidth = pictureWidth(kPriceDigitPicture);

    // A price in coins alone keeps the icon at x 126 and starts the label 0.7 icon widths further
    // on. With an icon 60 wide and a button 400 wide, the label starts at 168 and has 400 - 100 -
    // 168 = 132 to fill.
    if (gemCost == 0) {
        coinLabel->setPosition((coinIcon ? coinIcon->getPositionX() : 126) + 0.7f * coinIconWidth, 108);
        const int room = static_cast<int>(buttonWidth - 100 - coinLabel->getPositionX());
        if (float fit = fitOf(coinLabel, room, digitWidth); fit > 0) coinLabel->setScale(fit);
        return;
    }

    // With gems in the price the coin part moves right to x 188, leaving the left of the button to
    // the gem icon and its label.
    if (coinIcon) coinIcon->setPosition(188, 108);
    coinLabel->setPosition(188 + 0.6f * coinIconWidth, 108);
    const int coinRoom = static_cast<int>(buttonWidth - 50 - coinLabel->getPositionX());

    gemIcon = Sprite::create("ui_fstd_zs.png");
    float gemIconWidth = 0;
    if (gemIcon) {
        gemIcon->setAnchorPoint(Vec2(0, 0.5f));
        gemIcon->setPosition(50, 108);
        levelUpItem->addChild(gemIcon);
        gemIconWidth = gemIcon->getContentSize().width;
    }
    gemLabel = priceLabel(gemCost);
    if (!gemLabel) return;
    gemLabel->setPosition(50 + gemIconWidth, 108);
    levelUpItem->addChild(gemLabel, 3);
    // The gem label must end by x 160, short of the coin icon centred at 188; a gem icon 40 wide
    // puts the label at 90 and leaves 70.
    const int gemRoom = static_cast<int>(160 - gemLabel->getPositionX());

    // Both labels take the smaller factor so that their digits have the same size; if either
    // cannot be fitted the minimum is 0 and both keep their own size.
    const float fit = std::min(fitOf(coinLabel, coinRoom, digitWidth), fitOf(gemLabel, gemRoom, digitWidth));
    if (fit > 0) {
        coinLabel->setScale(fit);
        gemLabel->setScale(fit);
    }
}

void UI_LevelUpDialog::doneAlert(Ref*) {
    // One tap is all that counts, so a second one cannot charge the price again while the banner
    // runs.
    if (tapped) return;
    tapped = true;
    UI_DialogFrame::playButtonSound();
    if (panel) {
        panel->removeFromParentAndCleanup(true);
        panel = nullptr;
        levelUpItem = nullptr;
        closeItem = nullptr;
        coinIcon = gemIcon = nullptr;
        coinLabel = gemLabel = nullptr;
    }

    // The balance is read again because it may have changed since the dialog opened; level and
    // price stay those the player was shown.
    coins = readSetting(GameKeys::My_Coins);
    gems = readSetting(GameKeys::My_Gems);
    // This has to come before the balance check: outside the range both costs are 0, which any
    // balance of zero or more would cover.
    if (level < 1 || level > 3) {
        // Nothing is for sale past the last level (or for a stored level out of range).
        logWarning("UI_LevelUpDialog: level %d has no next level to buy; closing", level);
        removeFromParentAndCleanup(true);
        return;
    }
    if (coins < coinCost || gems < gemCost) {
        // When both coins and gems are short, the gems are the ones reported.
        const bool gemsShort = gems < gemCost;
        removeFromParentAndCleanup(true);  // may destroy this dialog: only locals from here
        UI_DialogFrame::openOnRunningScene(UI_CoinsNotEnoughDialog::create(gemsShort), kNotEnoughZOrder);
        return;
    }

    SettingsStore& store = SettingsStore::instance();
    store.setIntegerForKey(GameKeys::My_Level.name, level + 1);
    // The check above guarantees that neither balance falls below zero here.
    store.setIntegerForKey(GameKeys::My_Coins.name, coins - coinCost);
    store.setIntegerForKey(GameKeys::My_Gems.name, gems - gemCost);
    // One write holds level and balance; a failed write is logged and retried by the next.
    store.flushInBackground();
    // Set only once the purchase is stored; removeAlert reports success to the delegate on this
    // flag.
    levelUpDone = true;
    showBanner();
}

// The banner waits one and a half screen heights below, slides in, rests and leaves by the top. It
// hangs on the pop layer, or on the dialog itself when there is none.
void UI_LevelUpDialog::showBanner() {
    const float W = designSize.width, H = designSize.height;
    bannerLayer = Layer::create();
    bannerLayer->setAnchorPoint(Vec2(0, 0));
    bannerLayer->setPosition(0, -1.5f * H);
    if (popLayer)
        popLayer->addChild(bannerLayer, 10);
    else
        addChild(bannerLayer, 10);

    addPicture(bannerLayer, "level.png", Vec2(W / 2, 0.7f * H), 10);
    if (Sprite* rays = addPicture(bannerLayer, "guang.png", Vec2(W / 2, 0.5f * H), 9))
        rays->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));

    bannerLevelLabel = KWImageLabelSprite::node();
    if (bannerLevelLabel) {
        bannerLevelLabel->setAnchorPoint(Vec2(0, 0.5f));
        // Level + 1 is 2 to 4 here, because doneAlert has turned away other levels, so the mapped
        // digits cover it.
        for (int d = 1; d <= 6; ++d) {
            const std::string digit = std::to_string(d);
            bannerLevelLabel->mapTextWithImageName(digit.c_str(), ("ui_djt_" + digit + ".png").c_str());
        }
        bannerLevelLabel->setTextWithSpace(engine::format("%d", level + 1).c_str(), 0,
                                           KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentCenter);
        bannerLevelLabel->setPosition(W / 2, 0.5f * H);
        bannerLevelLabel->setScale(2);
        bannerLayer->addChild(bannerLevelLabel, 10);
    }

    if (blackLayer) blackLayer->runAction(Sequence::create(DelayTime::create(2.3f), FadeOut::create(0.2f)));
    // The movement takes 0.4 + 1.5 + 0.4 = 2.3 s, after which removeAlert takes the dialog down.
    bannerLayer->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(0, 0)), DelayTime::create(1.5f),
                                            MoveTo::create(0.4f, Vec2(0, 1.5f * H)),
                                            CallFunc::create([this] { removeAlert(); })));
}

void UI_LevelUpDialog::removeAlert() {
    // The delegate and the flag are copied before the removal, and the delegate is called last,
    // when the dialog is already out of the tree and may be gone.
    KWLevelUpDialogDelegate* report = delegate;
    const bool done = levelUpDone;
    removeFromParentAndCleanup(true);  // may destroy this dialog: only locals from here
    if (done && report) report->upLevelSuccess();
}

// Leaves without buying: nothing is stored and the delegate is not told.
void UI_LevelUpDialog::closeAlert(Ref*) {
    UI_DialogFrame::playButtonSound();
    removeFromParentAndCleanup(true);
}
