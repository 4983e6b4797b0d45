// The dialog that unlocks an operation's locked tool for gems: with enough gems it takes the
// price and tells the scene; with too few it opens the coins-not-enough dialog in its gems
// form. Either way it then closes.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_ToolPurchaseDelegate.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
class KWImageLabelSpriteFormated;

class UI_UnlockToolDialog : public engine::Layer {
public:
    // An empty `titleImage` shows the default title picture.
    static UI_UnlockToolDialog* create(int priceGems, const std::string& toolImage, int toolIndex,
                                       const std::string& titleImage);
    virtual bool init(int priceGems, const std::string& toolImage, int toolIndex, const std::string& titleImage);

    void setToolPurchaseDelegate(UI_ToolPurchaseDelegate* delegate) { toolPurchaseDelegate = delegate; }

    // Pays from the gems held at this moment (or opens the not-enough dialog), then closes.
    void clickUnlock(engine::Ref* sender);
    void clickClose(engine::Ref* sender);

    int getPrice() const { return price; }
    int getToolIndex() const { return toolIndex; }
    engine::Sprite* getPanel() const { return frame.panel; }
    engine::MenuItemImage* getUnlockItem() const { return unlockItem; }
    engine::MenuItemImage* getCloseItem() const { return frame.closeItem; }
    engine::Sprite* getTitleSprite() const { return titleSprite; }
    engine::Sprite* getToolSprite() const { return toolSprite; }
    engine::Sprite* getGemIcon() const { return gemIcon; }
    KWImageLabelSpriteFormated* getPriceLabel() const { return priceLabel; }

    static constexpr int kZOrder = 130;
    static constexpr int kTag = 100;
    static constexpr const char* kDefaultTitle = "ui_untt.png";

protected:
    UI_UnlockToolDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using engine::Layer::init;
    void scalePriceLabel();

    float layoutScale = 1.0f;
    UI_DialogFrame frame;                                 // parts owned by the tree
    UI_ToolPurchaseDelegate* toolPurchaseDelegate = nullptr;  // the scene; not owned
    int price = 0;
    int toolIndex = 0;
    bool closed = false;
    engine::WeakNodePtr<engine::MenuItemImage> unlockItem;
    engine::WeakNodePtr<engine::Sprite> titleSprite;
    engine::WeakNodePtr<engine::Sprite> toolSprite;
    engine::WeakNodePtr<engine::Sprite> gemIcon;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> priceLabel;
};
