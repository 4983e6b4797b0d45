// What a game offers to be called back by the unlock-with-gems pop-up once it was bought.
#pragma once

namespace engine {
class Node;
}

class MiniGamePurchaseFinishedDelegate {
public:
    // The pop-up passes null.
    virtual void purchaseFinished(engine::Node* node) = 0;

protected:
    ~MiniGamePurchaseFinishedDelegate() = default;
};
