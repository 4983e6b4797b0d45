// The coins-and-gems tool bar of the preparation and operation scenes.
#include "game/hall/KM_CommonTopToolBarLayer.h"

#include <cmath>
#include <new>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_PurchaseCoinsLayer.h"
#include "game/dialogs/UI_PurchaseGemsLayer.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/TQUtilities.h"

namespace {

// Shows the stored coins and gems on two panels, each with a "+" button, and in operation mode
// adds a skip and a next button. create() stores the delegate and the mode before init() lays
// everything out, because positions and drawing order depend on the mode. The numbers are never
// kept here: refreshToolBar() reads them from the settings store when the coins notification
// arrives, when the bar enters a scene and after a gem purchase. Taps on "+" open the purchase
// panels with the bar passed to them, while skip and next go straight to the delegate.
constexpr const char* kPanelPicture = "ui_jbl_1.png";
constexpr const char* kCoinIconPicture = "ui_jbl_4.png";
constexpr const char* kGemIconPicture = "ui_fstd_zs.png";
constexpr const char* kAddNormal = "ui_fstd_an_1.png";
constexpr const char* kAddPressed = "ui_fstd_an_2.png";
// Serves as both pictures of the skip button and as the normal picture of the next button.
constexpr const char* kSkipNormal = "ui_skip_1.png";
constexpr const char* kNextPressed = "ui_skip_2.png";
constexpr const char* kFirstDigitPicture = "ui_fstd_lvsz_1.png";

// Width of one digit picture, in whole design units (0 when the picture is missing).
int digitWidth() {
    // Made for measuring and not added to the tree. The width is cut to a whole number, so 24.6
    // counts as 24.
    engine::Sprite* digit = engine::Sprite::create(kFirstDigitPicture);
    return digit ? static_cast<int>(digit->getContentSize().width) : 0;
}

// An empty sprite keeps the layout going when a picture is missing (the sprite logs it).
engine::Sprite* pictureOrEmpty(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite ? sprite : engine::Sprite::create();
}

// A "+" button in a menu of its own at the panel's origin, at the panel's right end.
engine::MenuItemImage* addPlusButton(engine::Sprite* panel, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(kAddNormal, kAddPressed, std::move(callback));
    // The caller then stores null, which setAllButtonTouchEnable() allows for.
    if (!item) return nullptr;
    const engine::Size ps = panel->getContentSize();
    // The centre is 0.6 of the button's width from the right end, leaving a gap of a tenth of that
    // width. On a panel 200 wide, a button 40 wide sits at x = 176 and ends at 196.
    item->setPosition(ps.width - 0.6f * item->getContentSize().width, ps.height / 2);
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    if (menu) {
        menu->setPosition(0, 0);
        panel->addChild(menu);
    }
    return item;
}

}  // namespace

KM_CommonTopToolBarLayer::KM_CommonTopToolBarLayer() {
    // Followed for the bar's whole life, also while its scene is covered.
    engine::NotificationCenter::instance().addObserver(
        this, [this](engine::Ref* sender) { refreshToolBar(sender); },
        GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

KM_CommonTopToolBarLayer::~KM_CommonTopToolBarLayer() {
    // The observer captures `this`, so it has to go before the bar does. This also covers a bar
    // that create() deletes after a failed init(), since the constructor has already registered
    // it.
    engine::NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

KM_CommonTopToolBarLayer* KM_CommonTopToolBarLayer::create(KM_CommonTopToolBarDelegate* delegate,
                                                           bool operationMode) {
    auto* bar = new (std::nothrow) KM_CommonTopToolBarLayer();
    if (!bar) return nullptr;
    // The building reads the mode, so it is stored first.
    bar->delegate = delegate;
    bar->operationMode = operationMode;
    if (!bar->init()) {
        // Deleted directly, because the bar has not been handed to the autorelease pool yet.
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// Puts a bar in operation mode on the running scene, which then owns it; the returned pointer is
// for access. Null means there was no running scene or the bar could not be built.
KM_CommonTopToolBarLayer* KM_CommonTopToolBarLayer::showTopToolBar(KM_CommonTopToolBarDelegate* delegate) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) {
        engine::logWarning("KM_CommonTopToolBarLayer: no running scene to show the tool bar on");
        return nullptr;
    }
    KM_CommonTopToolBarLayer* bar = create(delegate, true);
    if (bar) scene->addChild(bar, kShowZOrder);
    return bar;
}

bool KM_CommonTopToolBarLayer::init() {
    if (!engine::Layer::init()) return false;
    kSize = kSizeDevice;
    skipButton = nullptr;
    nextButton = nullptr;
    const float W = kSize.width;
    const float H = kSize.height;

    // The loop takes each array slot by reference, so the new layers are stored in the member. All
    // have z order 1, so they are drawn in the order they are added, and the choice of slot below
    // decides which group lies on top.
    for (engine::Layer*& layer : panelLayers) {
        layer = engine::Layer::create();
        if (!layer) return false;
        addChild(layer, 1);
    }
    // Drawing order of the groups: gems, coins, skip (operation) or coins, gems.
    engine::Layer* coinsLayer = operationMode ? panelLayers[1] : panelLayers[0];
    engine::Layer* gemsLayer = operationMode ? panelLayers[0] : panelLayers[1];
    engine::Layer* skipLayer = panelLayers[2];
    // Measured once for both labels.
    const int width = digitWidth();

    // --- coins
    const int coins = readSetting(GameKeys::My_Coins);
    coinsPanel = pictureOrEmpty(kPanelPicture);
    if (!coinsPanel) return false;
    const engine::Size ps = coinsPanel->getContentSize();
    // The panel's top edge is 130 below the design's top: with H = 960 and a panel 60 high, the
    // centre is at 960 - 130 - 30 = 800.
    const float panelY = H - 130 - ps.height / 2;
    // Operation mode starts the row 30 from the left edge; otherwise the two panels stand on
    // either side of the middle. With W = 640 and a panel 200 wide, the coins' centre is at 130 or
    // at 180.
    coinsPanel->setPosition(operationMode ? ps.width / 2 + 30 : W / 2 - 0.7f * ps.width, panelY);
    coinsLayer->addChild(coinsPanel);

    coinIcon = engine::Sprite::create(kCoinIconPicture);
    // The number's place when the icon is missing. With an icon 40 wide it moves to the icon's
    // right edge, 6 + 40 = 46.
    engine::Vec2 numberAt(6, ps.height / 2);
    if (coinIcon) {
        const engine::Size is = coinIcon->getContentSize();
        coinIcon->setPosition(6 + is.width / 2, ps.height / 2);
        coinsPanel->addChild(coinIcon);
        numberAt = engine::Vec2(coinIcon->getPositionX() + is.width / 2, coinIcon->getPositionY());
    }
    coinsLabel = TQUtilities::font_gk_number(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    if (coinsLabel) {
        const std::string text = engine::format("%d", coins);
        coinsLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        coinsLabel->setText(text.c_str());
        coinsLabel->setPosition(numberAt);
        // The text's length is the digit count here, while a refresh uses countDigits(); for
        // balances of 0 and above the two agree, so the first refresh does not change the size.
        coinsLabel->setScale(labelScaleFor(width, static_cast<int>(text.size())));
        coinsPanel->addChild(coinsLabel);
    }
    addCoinsButton = addPlusButton(coinsPanel, [this](engine::Ref* sender) { clickAddCoins(sender); });

    // --- gems
    const int gems = readSetting(GameKeys::My_Gems);
    gemsPanel = pictureOrEmpty(kPanelPicture);
    if (!gemsPanel) return false;
    // In operation mode the gems follow the coins with a gap of 30: a coins panel 200 wide centred
    // at 130 ends at 230, and the gems panel, centred at 360, begins at 260.
    gemsPanel->setPosition(operationMode ? coinsPanel->getPositionX() + ps.width + 30 : W / 2 + 0.7f * ps.width,
                           panelY);
    // Replaces the x positions set above, so it has to come after both; the height stays. With W =
    // 640 and panels 200 wide the centres become 140 and 400.
    if (operationMode && TQUtilities::isIpadShow()) {
        coinsPanel->setPositionX(W / 2 - 0.9f * ps.width);
        gemsPanel->setPositionX(W / 2 + 0.4f * ps.width);
    }
    gemsLayer->addChild(gemsPanel);

    const engine::Size gps = gemsPanel->getContentSize();
    engine::Sprite* gemIcon = engine::Sprite::create(kGemIconPicture);
    // The gem icon sits flush with the panel's left end, without the inset of 6 that the coin has,
    // so the fallback is 0.
    engine::Vec2 gemsAt(0, gps.height / 2);
    if (gemIcon) {
        const float gw = gemIcon->getContentSize().width;
        gemIcon->setPosition(gw / 2, gps.height / 2);
        gemsPanel->addChild(gemIcon);
        gemsAt = engine::Vec2(gemIcon->getPositionX() + gw / 2, gemIcon->getPositionY());
    }
    gemsLabel = TQUtilities::font_gk_number(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    if (gemsLabel) {
        const std::string text = engine::format("%d", gems);
        gemsLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        gemsLabel->setText(text.c_str());
        gemsLabel->setPosition(gemsAt);
        gemsLabel->setScale(labelScaleFor(width, static_cast<int>(text.size())));
        gemsPanel->addChild(gemsLabel);
    }
    addGemsButton = addPlusButton(gemsPanel, [this](engine::Ref* sender) { clickAddGems(sender); });

    // --- skip and next (operation mode)
    if (operationMode) {
        skipButton = engine::MenuItemImage::create(kSkipNormal, kSkipNormal,
                                                   [this](engine::Ref* sender) { clickSkipCoins(sender); });
        nextButton = engine::MenuItemImage::create(kSkipNormal, kNextPressed,
                                                   [this](engine::Ref* sender) { clickNextCoins(sender); });
        if (skipButton) {
            // The centre is 0.55 of the button's width from the right edge, which leaves a small
            // gap of 0.05 of that width.
            skipButton->setPosition(W - 0.55f * skipButton->getContentSize().width, coinsPanel->getPositionY());
        }
        if (nextButton) {
            // The next button takes the very place of the skip button and starts hidden, so the
            // two do not cover each other at first. Without a skip button it works out the same
            // kind of position from its own width.
            nextButton->setPosition(skipButton ? skipButton->getPosition()
                                               : engine::Vec2(W - 0.55f * nextButton->getContentSize().width,
                                                              coinsPanel->getPositionY()));
            nextButton->setVisible(false);
        }
        // Built empty and filled one by one, so one missing button does not keep the other out.
        engine::Menu* menu = engine::Menu::create();
        if (menu) {
            if (skipButton) menu->addChild(skipButton);
            if (nextButton) menu->addChild(nextButton);
            menu->setPosition(0, 0);
            skipLayer->addChild(menu);
        }
    }
    return true;
}

void KM_CommonTopToolBarLayer::onEnter() {
    engine::Layer::onEnter();
    // Balances written without the notification (the mini-game results) show up here.
    refreshToolBar(nullptr);
}

float KM_CommonTopToolBarLayer::labelScaleFor(int width, int digits) {
    // Fits the number into about 74 units. With digits 20 wide, five need 100, so r = 0.74 and the
    // scale is 0.69. Three need 60, r passes 1 and is set to 0.9, giving 0.85. A missing digit
    // picture makes the room 0 and also ends at 0.85, without a division by zero.
    const float room = static_cast<float>(width) * static_cast<float>(digits);
    float r = room > 0 ? 74.0f / room : 1.0f;
    if (r >= 1.0f) r = 0.9f;
    return r - 0.05f;
}

int KM_CommonTopToolBarLayer::countDigits(int value) {
    // Starts at 1 so that 0 counts as one digit; 1250 leaves 125, 12 and 1, which makes 4. A minus
    // sign is not counted: -35 gives 2.
    int digits = 1;
    for (int rest = value / 10; rest != 0; rest /= 10) ++digits;
    return digits;
}

// Serves as the notification's callback and as a direct call; the sender is ignored, so nullptr
// will do.
void KM_CommonTopToolBarLayer::refreshToolBar(engine::Ref*) {
    // Always from the store: the balances may have been written by anyone since the last look.
    const int width = digitWidth();
    struct Row {
        KWImageLabelSpriteFormated* label;
        const GameIntKey& key;
    };
    for (const Row& row : {Row{coinsLabel, GameKeys::My_Coins}, Row{gemsLabel, GameKeys::My_Gems}}) {
        // A label that could not be made is skipped, and the other row is still updated.
        if (!row.label) continue;
        const int value = readSetting(row.key);
        row.label->setText(engine::format("%d", value).c_str(), 0.3f);
        // The scale is set again with each new text, because a balance going from 999 to 1000
        // gains a digit and may need to shrink.
        row.label->setScale(labelScaleFor(width, countDigits(value)));
    }
}

void KM_CommonTopToolBarLayer::showSkipButton(bool show) {
    // Null outside operation mode, where no skip button is made.
    if (!skipButton) return;
    // A quick hide after a show would otherwise leave two scalings running on the same button.
    skipButton->stopAllActions();
    skipButton->runAction(engine::ScaleTo::create(0.1f, show ? 1.0f : 0.0f));
}

// Switches the bar's own buttons together. The tests are needed because skip and next do not exist
// outside operation mode and any button may lack its picture.
void KM_CommonTopToolBarLayer::setAllButtonTouchEnable(bool enable) {
    if (addGemsButton) addGemsButton->setEnabled(enable);
    if (addCoinsButton) addCoinsButton->setEnabled(enable);
    if (skipButton) skipButton->setEnabled(enable);
    if (nextButton) nextButton->setEnabled(enable);
}

void KM_CommonTopToolBarLayer::clickAddCoins(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    // The bar passes itself, so the purchase results come back to the handlers at the end of this
    // class.
    UI_DialogFrame::openOnRunningScene(UI_PurchaseCoinsLayer::create(this), kFreePanelZOrder);
}

void KM_CommonTopToolBarLayer::clickAddGems(engine::Ref*) {
    UI_DialogFrame::playButtonSound();
    UI_DialogFrame::openOnRunningScene(UI_PurchaseGemsLayer::create(this), kFreePanelZOrder);
}

void KM_CommonTopToolBarLayer::clickSkipCoins(engine::Ref*) {
    // The bar takes no coins here and changes no button; what a skip costs or does is left to the
    // delegate, which may be null.
    if (delegate) delegate->onToolBarClickSkipCoins();
}

void KM_CommonTopToolBarLayer::clickNextCoins(engine::Ref*) {
    if (delegate) delegate->onToolBarClickNextCoins();
}

void KM_CommonTopToolBarLayer::onPurchaseGemsSucceeded() {
    // Reads the store again at once, so the gems row does not depend on a notification being
    // posted.
    refreshToolBar(nullptr);
}

void KM_CommonTopToolBarLayer::onClosePurchaseGems() {}

// Nothing is redrawn from here; the coins row follows the notification and onEnter().
void KM_CommonTopToolBarLayer::onPurchaseCoinsSucceeded() {}

void KM_CommonTopToolBarLayer::onClosePurchaseCoins() {}
