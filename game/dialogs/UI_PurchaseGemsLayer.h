// The free-gems panel: its get button closes it without telling the owner and opens the
// mini-game menu; closing tells the owner succeeded, then closed.
#pragma once

#include "game/dialogs/UI_FreePanelLayer.h"
#include "game/dialogs/UI_PurchaseGemsDelegate.h"

class UI_PurchaseGemsLayer : public UI_FreePanelLayer {
public:
    // `delegate` may be null; it is not retained.
    static UI_PurchaseGemsLayer* create(UI_PurchaseGemsDelegate* delegate);
    virtual bool init(UI_PurchaseGemsDelegate* delegate);

    // Removes the panel (the delegate is not told) and pushes the mini-game menu.
    void clickGetCallback(engine::Ref* sender) override;

    UI_PurchaseGemsDelegate* getDelegate() const { return delegate; }

    UI_PurchaseGemsLayer() = default;

protected:
    using UI_FreePanelLayer::init;
    void informOwnerOfClose() override;

    UI_PurchaseGemsDelegate* delegate = nullptr;  // not owned
};
