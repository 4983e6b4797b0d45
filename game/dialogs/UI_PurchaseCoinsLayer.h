// The free-coins panel: its get button asks for a rewarded video (the shared game state pays
// a completed one) and stays open; closing tells the owner succeeded, then closed.
#pragma once

#include "game/app/RewardedVideoRequest.h"
#include "game/dialogs/UI_FreePanelLayer.h"
#include "game/dialogs/UI_PurchaseCoinsDelegate.h"

class UI_PurchaseCoinsLayer : public UI_FreePanelLayer {
public:
    // `delegate` may be null; it is not retained.
    static UI_PurchaseCoinsLayer* create(UI_PurchaseCoinsDelegate* delegate);
    virtual bool init(UI_PurchaseCoinsDelegate* delegate);

    // Asks for a rewarded video; the panel stays.
    void clickGetCallback(engine::Ref* sender) override;

    UI_PurchaseCoinsDelegate* getDelegate() const { return delegate; }

    UI_PurchaseCoinsLayer() = default;

protected:
    using UI_FreePanelLayer::init;
    void informOwnerOfClose() override;

    UI_PurchaseCoinsDelegate* delegate = nullptr;  // not owned
    RewardedVideoRequest videoRequest;  // goes with the panel
};
