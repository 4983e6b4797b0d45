// The tools book of an operation: a book button that unfolds a panel listing the tools with
// the coins each earns, ticking the used ones and counting the coins won on a bar. Opened
// as the final page it pays the coins won into the player's coins, once.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_GameToolsResultDialogDelegate.h"

namespace engine {
class LabelTTF;
class LayerColor;
class Menu;
class MenuItemImage;
class ProgressTimer;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}
class GameRefArray;

class UI_GameToolsResultDialog : public engine::Layer {
public:
    // Builds the book on `parent` (the dialog at z 200, the book button's menu at z 201) and
    // returns it; the parent owns it. `tools` holds ToolItemInfoClass records and must stay
    // alive as long as the book (the book does not retain it). Null when the layer cannot
    // be made or no parent is given.
    static UI_GameToolsResultDialog* AddToolsResultDialogToParentNode(engine::Node* parent,
                                                                     const engine::Vec2& bookPosition,
                                                                     GameRefArray* tools);
    virtual bool init(engine::Node* parent, const engine::Vec2& bookPosition, GameRefArray* tools);

    void setGameToolsResultDialogDelegate(UI_GameToolsResultDialogDelegate* delegate) { resultDelegate = delegate; }

    // Record `index` was used: its coins are added to "KEY_WIN_COINS" and the book button
    // spins. Each record is credited once; an index outside the records is ignored (logged).
    void setHavedUsedToolItemIndex(int index);
    // Unfolds the panel; true opens it as the final page.
    void showDialog(bool isFinal);
    // Folds an open panel back onto the book without sound or delegate call.
    void closeResultDialog();
    // Enables or disables the book button.
    void setBookIsOpen(bool open);

    // --- menu, action and timer callbacks ---------------------------------------------------
    void showDialogMenuCallback(engine::Ref* sender);
    void closeDialog(engine::Ref* sender);
    void showCloseItemCallback();
    void hiddenCloseItemCallback();
    void progressUpdate(float dt);
    int computeProgressPercent() const;
    int computeCoinsWithProgress() const;
    void playDuigouAction();
    void removeTmpCoins(engine::Node* coin);
    void startAddCoinsAction();

    // --- what the scenes and tests look at ----------------------------------------------------
    int getTotalCoins() const { return totalCoins; }
    int getShownCoins() const { return shownCoins; }
    int getTargetPercent() const { return targetPercent; }
    int getCoinsStep() const { return coinsStep; }
    bool getIsOpen() const { return isOpen; }
    bool getIsFinal() const { return isFinal; }
    // True once the final page has paid the coins won.
    bool hasPaidWinCoins() const { return paidWinCoins; }
    bool isToolUsed(int index) const;
    bool isToolTicked(int index) const;
    size_t getRecordCount() const { return usedFlags.size(); }
    engine::MenuItemImage* getBookItem() const { return bookItem; }
    engine::Menu* getBookMenu() const { return bookMenu; }
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Sprite* getPanel() const { return panel; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::LabelTTF* getCountLabel() const { return countLabel; }
    engine::ProgressTimer* getProgress() const { return progress; }

    static constexpr int kTickBoxTagBase = 300;
    static constexpr int kCoinBoxTagBase = 400;

protected:
    UI_GameToolsResultDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using engine::Layer::init;
    void addRows();
    void addProgressBar();
    // Folds the panel onto the book and stops the count-up at its target.
    void foldPanel();
    void setCountLabel(int shown);
    void scheduleProgress();
    // The coins won so far ("KEY_WIN_COINS"), read from the store each time.
    int winCoins() const;

    float layoutScale = 1.0f;
    engine::WeakNodePtr<engine::Node> parentNode;       // the scene's layer that owns this book
    GameRefArray* tools = nullptr;            // kept alive by the scene, see above
    engine::WeakNodePtr<engine::MenuItemImage> bookItem;  // in bookMenu
    engine::WeakNodePtr<engine::Menu> bookMenu;           // child of parentNode at z 201
    TQUI::TQPopLayer* popLayer = nullptr;       // child of this layer
    engine::WeakNodePtr<engine::LayerColor> blackLayer;   // child of popLayer
    engine::WeakNodePtr<engine::Sprite> panel;            // child of popLayer
    engine::Size panelSize;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;  // in a menu on the panel
    engine::WeakNodePtr<engine::Sprite> barBackground;     // child of the panel
    engine::WeakNodePtr<engine::Sprite> barCoinIcon;       // child of barBackground
    engine::WeakNodePtr<engine::LabelTTF> countLabel;      // child of barBackground
    engine::WeakNodePtr<engine::ProgressTimer> progress;   // child of barBackground

    int totalCoins = 0;
    int shownCoins = 0;
    int targetPercent = 0;
    int lastStepPercent = 0;
    int coinsStep = 1;
    std::vector<bool> usedFlags;
    std::vector<bool> tickedFlags;
    bool isFinal = false;
    bool isOpen = false;
    bool paidWinCoins = false;
    bool finalCloseReported = false;
    UI_GameToolsResultDialogDelegate* resultDelegate = nullptr;  // the scene; not owned
};
