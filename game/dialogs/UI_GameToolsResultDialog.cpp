// The tools book: its rows, the unfold and fold animations, the coin count-up with ticks and
// flying coins, and the single payment of the final page.
#include "game/dialogs/UI_GameToolsResultDialog.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppDelegate.h"
#include "game/app/BalanceCredit.h"
#include "game/app/GameRefArray.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/ToolItemInfoClass.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/ui/TQPopLayer.h"

namespace {

// Runs the tools book from its construction on a parent node to the payment of its final page. The
// constructor path fixes totalCoins from the records, then reports of used tools raise the won
// amount, which lives in the settings store under KEY_WIN_COINS and not in a member. Opening the
// panel animates first; its last action then pays if the page is final, works out the target
// percentage and starts a timer that moves bar and label together. Reports made while the book is
// folded wait in usedFlags, and tickedFlags keeps each tick to one showing. Folding cancels the
// animation and the timer and puts the bar at its last target.
constexpr const char* kFontName = "Helvetica-Bold";
// The folded panel is this many units wide, lying on the book button.
constexpr float kFoldedWidth = 113;
constexpr float kFrameInterval = 1.0f / 60;

// Stands in an empty sprite for a missing picture, so callers can position it, tag it and add
// children without a null check. Code that divides by the size of such a sprite has to test for
// zero first, as init does with panelSize.
engine::Sprite* spriteOrEmpty(const std::string& picture) {
    engine::Sprite* sprite = picture.empty() ? nullptr : engine::Sprite::create(picture);
    if (!sprite) {
        engine::logWarning("UI_GameToolsResultDialog: picture \"%s\" missing", picture.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

// May hand back null, which is why callers test the label before placing it.
engine::LabelTTF* makeLabel(const std::string& text, float size) {
    return engine::LabelTTF::create(text, kFontName, size, engine::Size(), engine::TextHAlignment::Center,
                                    engine::TextVAlignment::Top);
}

}  // namespace

// The new book adds itself to the parent inside init, so the caller must not add the returned
// layer again.
UI_GameToolsResultDialog* UI_GameToolsResultDialog::AddToolsResultDialogToParentNode(engine::Node* parent,
                                                                                   const engine::Vec2& bookPosition,
                                                                                   GameRefArray* tools) {
    if (!parent) {
        engine::logError("UI_GameToolsResultDialog: no parent node for the tools book");
        return nullptr;
    }
    return engine::createAutoreleased<UI_GameToolsResultDialog>(parent, bookPosition, tools);
}

// Both failure returns come before anything is attached to the parent, so a failed book leaves no
// stray button behind. The later steps depend on order: the rows need the panel, and the bar's
// label and the coin step need the total that the rows add up.
bool UI_GameToolsResultDialog::init(engine::Node* parent, const engine::Vec2& bookPosition, GameRefArray* records) {
    if (!engine::Layer::init() || !parent) return false;
    isOpen = false;
    isFinal = false;
    layoutScale = 1.0f;
    targetPercent = 0;
    tools = records;
    parentNode = parent;
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;

    popLayer = TQUI::TQPopLayer::create();
    if (!popLayer) {
        engine::logError("UI_GameToolsResultDialog: the modal layer could not be made");
        return false;
    }
    // The book closes through its own fold animation, which has to bring the book button back at
    // the end.
    popLayer->setIsSelfDismiss(false);
    popLayer->setVisible(false);

    bookItem = engine::MenuItemImage::create("book_1.png", "book_2.png",
                                             [this](engine::Ref* sender) { showDialogMenuCallback(sender); });
    if (bookItem) {
        bookMenu = engine::Menu::create(bookItem, nullptr);
        bookItem->setPosition(0, 0);
        bookMenu->setPosition(bookPosition.x - bookItem->getContentSize().width * 0.5f, bookPosition.y);
        parent->addChild(bookMenu, 201);
    } else {
        engine::logWarning("UI_GameToolsResultDialog: no book button; the book opens only as the final page");
    }

    // The backdrop keeps the design width and takes the window's proportions, so it also covers
    // screens taller than the design. With a width of 640 and a 750 x 1334 window it is 640 * 1334
    // / 750, about 1138 high. Its top edge stays at H, so the extra height hangs below y 0.
    engine::Size window = engine::Director::instance().getWinSize();
    float blackHeight = window.width > 0 ? W * window.height / window.width : H;
    blackLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), W, blackHeight);
    if (blackLayer) {
        blackLayer->setPosition(0, H - blackHeight);
        popLayer->addChild(blackLayer);
    }

    panel = spriteOrEmpty("ui_tck_4.png");
    panelSize = panel->getContentSize();
    if (panelSize.width > 0 && panelSize.height > 0) {
        panel->setAnchorPoint(engine::Vec2(56 * layoutScale / panelSize.width,
                                           (panelSize.height - 71 * layoutScale) / panelSize.height));
    }
    panel->setPosition(bookMenu ? bookMenu->getPosition() : bookPosition);
    panel->setScale(panelSize.width > 0 ? kFoldedWidth / panelSize.width : 1.0f);
    panel->setVisible(false);
    popLayer->addChild(panel);
    addChild(popLayer);
    parent->addChild(this, 200);

    shownCoins = 0;
    totalCoins = 0;
    lastStepPercent = 0;
    // The won amount outlives the dialog in the settings store, so each new book has to start it
    // from zero or it would show and pay the coins of an earlier one.
    writeSetting(GameKeys::KEY_WIN_COINS, 0);

    addRows();
    addProgressBar();
    // Only valid after addRows, because it divides by totalCoins.
    coinsStep = computeCoinsWithProgress();
    return true;
}

// Lays out one row per entry and sums their coins into totalCoins. An entry that is not a tool
// record still gets an empty icon, 0 coins and its two flags, so that list index, flag index and
// sprite tags keep meaning the same row.
void UI_GameToolsResultDialog::addRows() {
    const size_t count = tools ? tools->count() : 0;
    // Up to five entries stand in one column at x 250; from six on they go in pairs. Entry 3 of
    // six has row 3 / 2 = 1 and an odd index, so it sits at x 382, y 630 - 114 = 516.
    const bool twoColumns = count > 5;
    for (size_t index = 0; index < count; ++index) {
        const int i = static_cast<int>(index);
        ToolItemInfoClass* record = tools->objectAtIndexAs<ToolItemInfoClass>(index);
        if (!record) engine::logWarning("UI_GameToolsResultDialog: entry %d is not a tool record", i);
        const int coins = record ? record->getWinCoins() : 0;

        engine::Vec2 iconAt;
        if (twoColumns) {
            const int row = i / 2;
            iconAt = engine::Vec2(i % 2 == 0 ? 130.0f : 382.0f, 630.0f - 114.0f * static_cast<float>(row));
        } else {
            iconAt = engine::Vec2(250.0f, 630.0f - 114.0f * static_cast<float>(i));
        }
        iconAt = iconAt * layoutScale;

        engine::Sprite* icon = spriteOrEmpty(record ? record->getFileNameStr() : std::string());
        icon->setScale(0.8f);
        icon->setPosition(iconAt);
        panel->addChild(icon);

        engine::Sprite* tickBox = spriteOrEmpty("ui_fstd_dkg.png");
        // playDuigouAction finds the boxes again by these tags. Tick boxes count up from 300 and
        // coin boxes from 400, so the two ranges stay apart for up to 100 rows.
        tickBox->setTag(kTickBoxTagBase + i);
        tickBox->setPosition(iconAt.x + 104 * layoutScale, iconAt.y - 24 * layoutScale);
        panel->addChild(tickBox);

        engine::Sprite* coinBox = spriteOrEmpty("ui_xjbk.png");
        coinBox->setTag(kCoinBoxTagBase + i);
        const engine::Size coinBoxSize = coinBox->getContentSize();
        coinBox->setPosition(iconAt.x, iconAt.y - tickBox->getContentSize().height / 2 - coinBoxSize.height / 2 +
                                           20 * layoutScale);
        panel->addChild(coinBox);

        if (engine::LabelTTF* coinText = makeLabel(engine::format("%d", coins), 27 * layoutScale)) {
            coinText->setPosition(coinBoxSize.width * 0.6f, coinBoxSize.height / 2);
            coinBox->addChild(coinText);
        }

        totalCoins += coins;
        usedFlags.push_back(false);
        tickedFlags.push_back(false);
    }
}

// Runs after addRows because the label shows totalCoins from the start. Label and coin icon have z
// 2 to stay above the fill at z 0.
void UI_GameToolsResultDialog::addProgressBar() {
    barBackground = spriteOrEmpty("ui_wcjdt_1.png");
    barBackground->setPosition(302 * layoutScale, 30 * layoutScale);
    panel->addChild(barBackground);
    const engine::Size barSize = barBackground->getContentSize();

    barCoinIcon = spriteOrEmpty("ui_wcjdt_3.png");
    barCoinIcon->setPosition(0, barCoinIcon->getContentSize().height / 2 + 4 * layoutScale);
    barBackground->addChild(barCoinIcon, 2);

    countLabel = makeLabel(engine::format("%d/%d", 0, totalCoins), 36 * layoutScale);
    if (countLabel) {
        countLabel->setPosition(barSize.width / 2, barSize.height / 2 + 8 * layoutScale);
        barBackground->addChild(countLabel, 2);
    }

    closeItem = engine::MenuItemImage::create(UI_DialogFrame::kCloseNormal, UI_DialogFrame::kClosePressed,
                                              [this](engine::Ref* sender) { closeDialog(sender); });
    if (closeItem) {
        closeItem->setPosition(0, 0);
        // Hidden until the unfold animation has ended, so the panel cannot be closed by its button
        // while it is still growing.
        closeItem->setVisible(false);
        engine::Menu* closeMenu = engine::Menu::create(closeItem, nullptr);
        closeMenu->setPosition(570 * layoutScale, 722 * layoutScale);
        panel->addChild(closeMenu);
    }

    engine::Sprite* fill = engine::Sprite::create("ui_wcjdt_2.png");
    progress = fill ? engine::ProgressTimer::create(fill) : nullptr;
    if (progress) {
        progress->setType(engine::ProgressTimer::Type::Bar);
        progress->setAnchorPoint(engine::Vec2(0, 0.5f));
        // The change rate and the midpoint at the left edge make the bar grow in width only, from
        // left to right.
        progress->setBarChangeRate(engine::Vec2(1, 0));
        progress->setMidpoint(engine::Vec2(0, 0.5f));
        progress->setPosition(21 * layoutScale, barSize.height / 2 + 8 * layoutScale);
        progress->setPercentage(0);
        barBackground->addChild(progress, 0);
    } else {
        engine::logWarning("UI_GameToolsResultDialog: no progress bar (\"ui_wcjdt_2.png\" missing)");
    }
}

int UI_GameToolsResultDialog::winCoins() const {
    return readSetting(GameKeys::KEY_WIN_COINS);
}

// The sign is tested before the cast to size_t, where a negative index would turn into a huge one.
// The same order holds in isToolTicked and in setHavedUsedToolItemIndex.
bool UI_GameToolsResultDialog::isToolUsed(int index) const {
    return index >= 0 && static_cast<size_t>(index) < usedFlags.size() && usedFlags[index];
}

bool UI_GameToolsResultDialog::isToolTicked(int index) const {
    return index >= 0 && static_cast<size_t>(index) < tickedFlags.size() && tickedFlags[index];
}

void UI_GameToolsResultDialog::setCountLabel(int shown) {
    if (countLabel) countLabel->setString(engine::format("%d/%d", shown, totalCoins));
}

void UI_GameToolsResultDialog::scheduleProgress() {
    // Scheduling again only sets the interval again.
    schedule(schedule_selector(UI_GameToolsResultDialog::progressUpdate), kFrameInterval);
}

// Credits the record at once but animates the panel only if it is open. For a folded book the flag
// is enough: showCloseItemCallback computes the target and plays the missing ticks at the next
// opening.
void UI_GameToolsResultDialog::setHavedUsedToolItemIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= usedFlags.size()) {
        engine::logWarning("UI_GameToolsResultDialog: tool %d is not in the book (%zu tools); ignored", index,
                           usedFlags.size());
        return;
    }
    if (usedFlags[index]) {
        // A step reported twice would otherwise earn its coins twice.
        engine::logDebug("UI_GameToolsResultDialog: tool %d was already credited", index);
        return;
    }
    ToolItemInfoClass* record = tools ? tools->objectAtIndexAs<ToolItemInfoClass>(index) : nullptr;
    const int coins = record ? record->getWinCoins() : 0;
    writeSetting(GameKeys::KEY_WIN_COINS, creditBalance(winCoins(), coins));
    startAddCoinsAction();
    // Has to be set before playDuigouAction, which picks the rows to tick from this flag. The won
    // amount is likewise stored before computeProgressPercent reads it back.
    usedFlags[index] = true;
    if (isOpen) {
        targetPercent = computeProgressPercent();
        scheduleProgress();
        playDuigouAction();
    }
}

// Stops a spin still in progress before starting another, so quick reports do not pile up. The
// sequence ends on an absolute scale of 1, which also repairs a button stopped while enlarged.
void UI_GameToolsResultDialog::startAddCoinsAction() {
    if (!bookItem) return;
    bookItem->stopAllActions();
    bookItem->runAction(engine::Sequence::create(engine::RotateTo::create(0.3f, 720), engine::ScaleTo::create(0.1f, 1.1f),
                                                 engine::ScaleTo::create(0.1f, 1.0f), nullptr));
}

void UI_GameToolsResultDialog::showDialogMenuCallback(engine::Ref*) {
    showDialog(isFinal);
}

void UI_GameToolsResultDialog::showDialog(bool final) {
    // Once final, the book stays final: a later call with false, or a press on the book button,
    // cannot turn it back into an ordinary page.
    isFinal = isFinal || final;
    isOpen = true;
    popLayer->setVisible(true);
    panel->setVisible(true);
    if (bookItem) bookItem->setVisible(false);

    if (blackLayer) {
        blackLayer->stopAllActions();
        blackLayer->runAction(engine::FadeTo::create(0.3f, 150));
    }
    // Drops a fold still in progress. Its closing callback would otherwise hide the panel that is
    // being opened.
    panel->stopAllActions();
    // The target has to allow for the off-centre anchor. With W 640 and a panel 560 wide, the
    // anchor is 56 / 560 = 0.1 and x becomes 320 - 560 * 0.4 = 96; the left edge is then 96 - 56 =
    // 40 and the right edge 600, leaving equal margins.
    const engine::Vec2 anchor = panel->getAnchorPoint();
    const float W = kSizeDevice.width;
    // Centred horizontally, bottom edge on y 0 of the parent.
    const engine::Vec2 openAt(W / 2 - panelSize.width * (0.5f - anchor.x), panelSize.height * anchor.y);
    // Unfolds in 0.1 s and bounces for 0.3 s. Payment, ticks and count-up wait for the callback at
    // the end, when the panel has its final size and place.
    panel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.0f), engine::MoveTo::create(0.1f, openAt), nullptr),
        engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 0.95f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::CallFunc::create([this] { showCloseItemCallback(); }), nullptr));
}

// Runs at the end of every completed unfold, so all it does must bear repeating: paidWinCoins
// guards the payment, and tickedFlags guards the ticks.
void UI_GameToolsResultDialog::showCloseItemCallback() {
    if (closeItem) closeItem->setVisible(true);
    if (isFinal) {
        if (closeItem) {
            // A missing picture keeps the ordinary close look rather than an empty button.
            if (engine::Sprite* normal = engine::Sprite::create("exit1.png")) closeItem->setNormalImage(normal);
            if (engine::Sprite* pressed = engine::Sprite::create("exit2.png")) closeItem->setSelectedImage(pressed);
        }
        if (!paidWinCoins) {
            // Balances are read now, so coins credited since the book was built are kept.
            paidWinCoins = true;
            writeSetting(GameKeys::My_Coins, creditBalance(readSetting(GameKeys::My_Coins), winCoins()));
            // Posted after the new balance is written, so an observer that reads My_Coins in
            // response finds the credited amount.
            engine::NotificationCenter::instance().postNotification(GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
        } else {
            engine::logDebug("UI_GameToolsResultDialog: the coins won were paid already");
        }
    }
    targetPercent = computeProgressPercent();
    // progressUpdate compares the distance from this mark for equality with coinsStep. A fold may
    // have moved the bar ahead, so the mark has to be set to the bar's present place, or the
    // distance could already be past the step and no coin would be counted.
    lastStepPercent = progress ? static_cast<int>(progress->getPercentage()) : 0;
    coinsStep = computeCoinsWithProgress();
    scheduleProgress();
    playDuigouAction();
}

// Moves the bar by one percent per tick and the label by one coin per coinsStep percent. With 30
// coins in all and 10 won, the target is 33 and the step 3: the label reaches 10 at 30 percent,
// and the tick for 33 sets the exact end values and stops the timer.
void UI_GameToolsResultDialog::progressUpdate(float) {
    const int current = progress ? static_cast<int>(progress->getPercentage()) : 0;
    const int p = current + 1;
    // Reached when the bar is already full, for example after reopening a completed book.
    if (p > 100) {
        unschedule(schedule_selector(UI_GameToolsResultDialog::progressUpdate));
        if (progress) progress->setPercentage(100);
        setCountLabel(totalCoins);
    } else if (p < targetPercent) {
        if (progress) progress->setPercentage(static_cast<float>(p));
        if (coinsStep == p - lastStepPercent) {
            lastStepPercent = p;
            shownCoins += 1;
            // Rounding the step down makes the count run fast. For 30 coins at 3 percent each, 93
            // percent would already show 31, so values above the won amount are not displayed.
            if (shownCoins <= winCoins()) setCountLabel(shownCoins);
        }
    } else {
        if (progress) progress->setPercentage(static_cast<float>(targetPercent));
        // Sets the exact amount whatever the stepping reached; with more than 100 coins in all,
        // one coin per percent falls short of it.
        setCountLabel(winCoins());
        unschedule(schedule_selector(UI_GameToolsResultDialog::progressUpdate));
    }
}

// Rounds down: 7 coins of 30 are 23.3 percent and give 23. The clamp keeps the result within the
// bar's range if the stored amount and the total disagree.
int UI_GameToolsResultDialog::computeProgressPercent() const {
    // A book with nothing to earn has nothing to fill.
    if (totalCoins <= 0) return 0;
    const double percent = static_cast<double>(winCoins()) / static_cast<double>(totalCoins) * 100.0;
    return std::clamp(static_cast<int>(percent), 0, 100);
}

// Percent of the bar that stand for one coin, at least 1. A total of 30 gives 3; a total of 150
// would give 0, which progressUpdate could not count with.
int UI_GameToolsResultDialog::computeCoinsWithProgress() const {
    if (totalCoins <= 0) return 1;
    const int step = 100 / totalCoins;
    return step == 0 ? 1 : step;
}

// Ticks the rows used since the last call and sends a coin from each to the bar. Only these new
// rows raise k, so they follow one another at 0, 0.3 and 0.6 s however far apart they lie in the
// list.
void UI_GameToolsResultDialog::playDuigouAction() {
    int k = 0;
    for (size_t index = 0; index < usedFlags.size(); ++index) {
        if (!usedFlags[index] || tickedFlags[index]) continue;
        const int i = static_cast<int>(index);
        const float delay = static_cast<float>(k) * 0.3f;

        if (engine::Node* tickBox = panel->getChildByTag(kTickBoxTagBase + i)) {
            engine::Sprite* tick = spriteOrEmpty("ui_fstd_dg.png");
            const engine::Size box = tickBox->getContentSize();
            tick->setPosition(box.width / 2, box.height / 2);
            // Invisible and at scale zero, because the tick is added now but its turn comes only
            // after the delay.
            tick->setOpacity(0);
            tick->setScale(0);
            tickBox->addChild(tick);
            tick->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay),
                engine::Spawn::create(engine::FadeIn::create(0.1f), engine::ScaleTo::create(0.2f, 1.0f), nullptr),
                nullptr));
        }
        // Set when the animation is queued and not when it ends, so a second call during the delay
        // does not add another tick and coin to the same row.
        tickedFlags[index] = true;

        engine::Node* coinBox = panel->getChildByTag(kCoinBoxTagBase + i);
        if (coinBox && barCoinIcon && barBackground) {
            engine::Sprite* coin = spriteOrEmpty("ui_wcjdt_3.png");
            const engine::Size coinSize = coin->getContentSize();
            // The coin flies as a child of the panel, while its start is known in the coin box and
            // its end in the bar. Both go through world space into panel coordinates, which holds
            // at whatever scale and place the panel has.
            const engine::Vec2 from = panel->convertToNodeSpace(
                coinBox->convertToWorldSpace(engine::Vec2(coinSize.width / 2, coinBox->getContentSize().height / 2)));
            const engine::Vec2 to =
                panel->convertToNodeSpace(barBackground->convertToWorldSpace(barCoinIcon->getPosition()));
            coin->setOpacity(0);
            coin->setPosition(from);
            panel->addChild(coin, 10);
            // The fade of zero length makes the coin appear exactly when its delay is over. It
            // then spins and jumps for 0.4 s in one arc twice its own height, and the last action
            // removes it.
            coin->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay), engine::FadeIn::create(0),
                engine::Spawn::create(engine::RotateTo::create(0.4f, 1800),
                                      engine::JumpTo::create(0.4f, to, 2 * coinSize.height, 1), nullptr),
                engine::CallFuncN::create([this](engine::Node* node) { removeTmpCoins(node); }), nullptr));
        }
        ++k;
    }
}

void UI_GameToolsResultDialog::removeTmpCoins(engine::Node* coin) {
    if (!coin) return;
    coin->stopAllActions();
    coin->removeFromParentAndCleanup(true);
}

// An ordinary page folds back onto the book. A final page with a delegate stays open and reports
// instead; without a delegate it folds like any other.
void UI_GameToolsResultDialog::closeDialog(engine::Ref*) {
    if (finalCloseReported) return;
    UI_DialogFrame::playButtonSound();
    isOpen = false;
    if (isFinal && resultDelegate) {
        // The scene replaces itself; one report, however often the button is pressed.
        finalCloseReported = true;
        if (closeItem) closeItem->setEnabled(false);
        // Called last, with no member touched afterwards, since the delegate may take the scene
        // and this dialog down.
        resultDelegate->onAllToolsHavedUsed();
        return;
    }
    foldPanel();
    // Folding cuts the count-up short, so label and counter are brought to the full won amount
    // here, matching the bar that foldPanel has put at its target.
    const int won = winCoins();
    setCountLabel(won);
    shownCoins = won;
}

void UI_GameToolsResultDialog::closeResultDialog() {
    // From here on, setHavedUsedToolItemIndex only records and credits, and starts no animation on
    // the folding panel.
    isOpen = false;
    foldPanel();
}

void UI_GameToolsResultDialog::foldPanel() {
    if (closeItem) closeItem->setVisible(false);
    if (blackLayer) {
        blackLayer->stopAllActions();
        blackLayer->runAction(engine::FadeTo::create(0.3f, 0));
    }
    // Also drops an unfold still in progress together with its callback. Count-up and final
    // payment then wait for the next completed opening.
    panel->stopAllActions();
    // Without a book button there is nothing to return to, and the panel shrinks where it stands.
    const engine::Vec2 bookAt = bookMenu ? bookMenu->getPosition() : panel->getPosition();
    const float folded = panelSize.width > 0 ? kFoldedWidth / panelSize.width : 1.0f;
    panel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.2f, folded), engine::MoveTo::create(0.2f, bookAt), nullptr),
        engine::CallFunc::create([this] { hiddenCloseItemCallback(); }), nullptr));
    unschedule(schedule_selector(UI_GameToolsResultDialog::progressUpdate));
    if (progress) progress->setPercentage(static_cast<float>(targetPercent));
}

// Runs once the panel has shrunk onto the book. Only now does the real button come back, so the
// two are not seen on top of each other.
void UI_GameToolsResultDialog::hiddenCloseItemCallback() {
    popLayer->setVisible(false);
    panel->setVisible(false);
    if (bookItem) bookItem->setVisible(true);
}

// Leaves isOpen and the panel alone: showDialog still unfolds the book while its button is
// disabled.
void UI_GameToolsResultDialog::setBookIsOpen(bool open) {
    if (bookItem) bookItem->setEnabled(open);
}
