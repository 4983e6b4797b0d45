// The shared look and flow of the coin-price dialogs.
#include "game/dialogs/UI_CoinPriceDialog.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameDataService.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_NotEnoughDialog.h"
#include "game/ui/KWImageLabelSpriteFormated.h"

using namespace engine;

// Builds a dialog that offers one item for coins and handles its two buttons. initCoinPrice stores
// the price, builds the shared frame and fills the panel from the given look, with the price drawn
// in digit pictures by fontCoinsNumber. The get button checks the player's coins and either goes
// on to payWhenEnough or opens the not-enough dialog; both ways end in clickClose. The closed and
// paying flags let each of these happen once. The picture numbers run one ahead of the digits: 0
// uses picture 1 and 9 uses picture 10.
KWImageLabelSpriteFormated* UI_CoinPriceDialog::fontCoinsNumber(KWImageLabelSpriteFileType fileType,
                                                                KWImageLabelSpriteTextAlignment alignment,
                                                                unsigned maxLength, unsigned remainder) {
    KWImageLabelSpriteFormated* label = KWImageLabelSpriteFormated::create(fileType, alignment, maxLength, remainder);
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        label->mapTextWithImageName(std::to_string(d).c_str(), engine::format("qmo_ui_szl_%d.png", d + 1).c_str());
    }
    return label;
}

bool UI_CoinPriceDialog::initCoinPrice(int priceCoins, const Look& look) {
    if (!Layer::init()) return false;
    if (priceCoins < 0) {
        // A negative price would pay the player; nothing is for free the other way round.
        logWarning("UI_CoinPriceDialog: negative price %d counts as 0", priceCoins);
        priceCoins = 0;
    }
    price = priceCoins;
    // The balance at opening; clickGetCoins does not decide by it.
    coins = GameDataService::getGameInstance()->getCurrentCoins();

    UI_DialogFrameParams params;
    params.panelImage = "qmo_ui_tckt.png";
    params.closePlacement = UI_ClosePlacement::None;  // its own pictures and point, below
    UI_DialogFrame frame;
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    popLayer = frame.popLayer;
    blackLayer = frame.blackLayer;
    panel = frame.panel;
    if (blackLayer) {
        const Size window = Director::instance().getWinSize();
        blackLayer->changeWidthAndHeight(window.width, window.height);
        // Lines up the top edges of the black layer and the design area. With a design height of
        // 768 and a window height of 900 the layer starts at -132 and ends at 768.
        blackLayer->setPosition(0, kSizeDevice.height - window.height);
    }
    // Without a panel the dialog still counts as built, but has no pictures, price or buttons.
    if (!panel) return true;
    const Size ps = panel->getContentSize();

    titleSprite = Sprite::create(look.titlePicture);
    if (titleSprite) {
        // Keeps the title's top edge at 580 whatever its height: a picture 60 high is centred at
        // 550.
        titleSprite->setPosition(ps.width / 2, 580 - titleSprite->getContentSize().height / 2);
        panel->addChild(titleSprite);
    }
    itemSprite = Sprite::create(look.itemPicture);
    if (itemSprite) {
        // Only the y of the look's item position is used; the item is always centred across the
        // panel.
        itemSprite->setPosition(ps.width / 2, look.itemPosition.y);
        itemSprite->setScale(look.itemScale);
        panel->addChild(itemSprite);
    }
    coinSprite = Sprite::create("qmo_ui_gold.png");
    // A missing coin picture counts as 0 wide, so the price then starts at the coin's own point.
    const float coinWidth = coinSprite ? coinSprite->getContentSize().width : 0;
    if (coinSprite) {
        coinSprite->setPosition(look.coinPosition);
        panel->addChild(coinSprite);
    }
    priceLabel = fontCoinsNumber(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    if (priceLabel) {
        priceLabel->setAnchorPoint(Vec2(0, 0.5f));
        priceLabel->setText(engine::format("%d", price).c_str());
        // The digits start at the coin's right edge.
        priceLabel->setPosition(look.coinPosition.x + coinWidth / 2, look.coinPosition.y);
        panel->addChild(priceLabel);
    }

    getItem = MenuItemImage::create("qmo_ui_get_1.png", "qmo_ui_get_2.png", this,
                                    menu_selector(UI_CoinPriceDialog::clickGetCoins));
    if (getItem) getItem->setPosition(ps.width / 2, 83);
    closeItem = MenuItemImage::create("qmo_ui_gbbtn_1.png", "qmo_ui_gbbtn_2.png", this,
                                      menu_selector(UI_CoinPriceDialog::clickClose));
    if (closeItem) closeItem->setPosition(532, 659);
    Menu* menu = Menu::create();
    if (getItem) menu->addChild(getItem);
    if (closeItem) menu->addChild(closeItem);
    // With the menu at the panel's origin, the button positions above are panel coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return true;
}

void UI_CoinPriceDialog::clickGetCoins(Ref* sender) {
    // paying is never cleared here, because both paths below close the dialog.
    if (closed || paying) return;
    paying = true;  // a press from inside the delegate's report charges nothing more
    // Read at the tap: coins earned or spent while the dialog was open count.
    const int coinsNow = GameDataService::getGameInstance()->getCurrentCoins();
    // Having exactly the price is enough: 50 coins pay for a price of 50.
    if (coinsNow < price) {
        clickClose(sender);  // may destroy this dialog: nothing of it is used below
        UI_DialogFrame::openOnRunningScene(UI_NotEnoughDialog::create(true), kNotEnoughZOrder);
        return;
    }
    RefPtr<UI_CoinPriceDialog> keep(this);  // the delegate may drop the dialog's parent
    // Receives the same balance that passed the check above.
    payWhenEnough(coinsNow);
    // Does nothing if the dialog was already closed through clickClose during the payment.
    clickClose(sender);
}

void UI_CoinPriceDialog::clickClose(Ref*) {
    if (closed) return;
    // Set before the sound and the removal, so a second call during either returns at once.
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Removal may drop the last reference held by the parent; this one keeps the dialog alive
    // until the method returns.
    RefPtr<UI_CoinPriceDialog> keep(this);
    removeFromParentAndCleanup(true);
}
