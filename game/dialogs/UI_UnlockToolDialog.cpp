// The tool unlock dialog.
#include "game/dialogs/UI_UnlockToolDialog.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_CoinsNotEnoughDialog.h"
#include "game/ui/KWImageLabelSpriteFormated.h"
#include "game/ui/TQUtilities.h"

namespace {
// The digit pictures of the price; the first one's width estimates every digit's.
constexpr const char* kDigitPicture = "ui_fstd_lvsz_1.png";
}  // namespace

// Sells one tool for gems through a small dialog. init() builds the frame first and then hangs the
// title, button, tool, gem and price on its panel. A tap on the unlock button compares the stored
// gems with the price, then either pays and reports to the delegate or opens the not-enough
// dialog. Both ways end in clickClose(), whose `closed` flag makes later taps do nothing.
UI_UnlockToolDialog* UI_UnlockToolDialog::create(int priceGems, const std::string& toolImage, int toolIndex,
                                                 const std::string& titleImage) {
    return engine::createAutoreleased<UI_UnlockToolDialog>(priceGems, toolImage, toolIndex, titleImage);
}

bool UI_UnlockToolDialog::init(int priceGems, const std::string& toolImage, int index, const std::string& titleImage) {
    if (!engine::Layer::init()) return false;
    layoutScale = 1.0f;
    // Cleared during creation, so setToolPurchaseDelegate() has to be called on the finished
    // dialog.
    toolPurchaseDelegate = nullptr;
    // A negative price would pay the player: with 10 gems and a price of -5, `gems - price` would
    // store 15.
    if (priceGems < 0) {
        engine::logWarning("UI_UnlockToolDialog: negative price %d counts as 0", priceGems);
        priceGems = 0;
    }
    price = priceGems;
    toolIndex = index;

    UI_DialogFrameParams params;
    params.panelImage = "ui_tck_3.png";
    params.closePlacement = UI_ClosePlacement::A;
    params.onClose = [this](engine::Ref* sender) { clickClose(sender); };
    if (!UI_DialogFrame::build(this, params, frame)) return false;
    engine::Sprite* panel = frame.panel;
    // Without a panel there is nothing to hang the parts on; the dialog still counts as built, and
    // the getters of those parts return null.
    if (!panel) return true;
    const float pw = panel->getContentSize().width;

    const std::string title = titleImage.empty() ? kDefaultTitle : titleImage;
    titleSprite = engine::Sprite::create(title);
    if (titleSprite) {
        titleSprite->setPosition(pw / 2, 452 * layoutScale);
        panel->addChild(titleSprite);
    } else {
        engine::logWarning("UI_UnlockToolDialog: title picture \"%s\" missing", title.c_str());
    }

    unlockItem = engine::MenuItemImage::create("ui_un_1.png", "ui_un_2.png",
                                               [this](engine::Ref* sender) { clickUnlock(sender); });
    if (frame.closeMenu) {
        // The buttons are drawn above the title and below the tool, the gem and the price.
        panel->reorderChild(frame.closeMenu, 0);
    }
    // The button joins the frame's close menu when there is one, and otherwise gets a menu of its
    // own on the panel.
    if (unlockItem) {
        unlockItem->setPosition(pw / 2, 125 * layoutScale);
        if (frame.closeMenu) {
            frame.closeMenu->addChild(unlockItem);
        } else {
            UI_DialogFrame::addMenuToPanel(panel, unlockItem);
        }
    }

    toolSprite = engine::Sprite::create(toolImage);
    if (toolSprite) {
        toolSprite->setScale(0.9f);
        toolSprite->setPosition(pw / 2, 322 * layoutScale);
        panel->addChild(toolSprite);
    } else {
        engine::logWarning("UI_UnlockToolDialog: tool picture \"%s\" missing", toolImage.c_str());
    }

    gemIcon = engine::Sprite::create("ui_fstd_zs.png");
    if (gemIcon) {
        // The gem's centre is 0.6 of its width left of the middle. A gem 50 wide ends 5 units
        // short of the middle, where the price begins.
        gemIcon->setPosition(pw / 2 - gemIcon->getContentSize().width * 0.6f, 234 * layoutScale);
        panel->addChild(gemIcon);
    }

    priceLabel = TQUtilities::font_gk_number(KWImageLabelSpriteFileTypeImage, KWImageLabelSpriteTextAlignmentLeft, 0, 0);
    if (priceLabel) {
        // Anchored at its left edge, so a longer price grows to the right and never over the gem.
        priceLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        priceLabel->setText(engine::format("%d", price).c_str());
        priceLabel->setPosition(pw / 2, 234 * layoutScale);
        panel->addChild(priceLabel);
        // Comes after setText(), because the scale depends on the number of characters in the
        // label.
        scalePriceLabel();
    }
    return true;
}

// Compares twice the gem's width with the estimated width of the digits. With a gem 50 wide and
// digits 30 wide the limit is 100: three digits need 90 and get 0.8, five need 150 and get 100 /
// 150 = 0.67.
void UI_UnlockToolDialog::scalePriceLabel() {
    // A price that fits within two gem widths is drawn at 0.8; a wider one shrinks to fit.
    const int limit = gemIcon ? static_cast<int>(2 * gemIcon->getContentSize().width) : 0;
    engine::Sprite* digit = engine::Sprite::create(kDigitPicture);
    const int digitWidth = digit ? static_cast<int>(digit->getContentSize().width) : 0;
    const int digitsWidth = digitWidth * priceLabel->getImageLabelCount();
    // No digit picture or no characters: there is nothing to divide by, so the usual scale is
    // used.
    if (digitsWidth <= 0) {
        priceLabel->setScale(0.8f);
        return;
    }
    const float r = static_cast<float>(limit) / static_cast<float>(digitsWidth);
    priceLabel->setScale(r <= 1.0f ? r : 0.8f);
}

void UI_UnlockToolDialog::clickUnlock(engine::Ref* sender) {
    // clickClose() sets the flag at the end of the first tap, so a second tap cannot charge the
    // price again.
    if (closed) return;
    // Read at the tap: coins or gems credited while the dialog was open count.
    const int gems = readSetting(GameKeys::My_Gems);
    // Holding exactly the price is enough and leaves 0 gems.
    if (gems < price) {
        UI_DialogFrame::openOnRunningScene(UI_CoinsNotEnoughDialog::create(true), UI_CoinsNotEnoughDialog::kZOrder);
    } else {
        // The new balance is stored before the notification goes out, because listeners such as
        // the coins-and-gems tool bar read the store again when they hear it.
        writeSetting(GameKeys::My_Gems, gems - price);
        engine::NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
        if (toolPurchaseDelegate) toolPurchaseDelegate->onToolPurchaseSucceeded(toolIndex);
    }
    clickClose(sender);
}

void UI_UnlockToolDialog::clickClose(engine::Ref*) {
    if (closed) return;
    closed = true;
    UI_DialogFrame::playButtonSound();
    // Removal may drop the last reference while this method is still running; `keep` holds the
    // dialog until it returns.
    engine::RefPtr<UI_UnlockToolDialog> keep(this);
    removeFromParentAndCleanup(true);
}
