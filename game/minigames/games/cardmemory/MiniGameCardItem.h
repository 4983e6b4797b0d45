// One card of the memory game: turns face up and back with a squeeze, and as the second
// card of a pair compares itself with the first, costing a point and turning both back on
// a mismatch.
#pragma once

#include <functional>

#include "engine/scene/MenuItemImage.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

class MiniGameCardItem : public engine::MenuItemImage {
public:
    using Callback = std::function<void(MiniGameCardItem*)>;
    enum CardState { kFaceUp = 0, kFaceDown = 1, kTurning = 2 };
    static constexpr float kSqueezeSeconds = 0.3f;
    static constexpr float kShowSeconds = 0.5f;

    // Three card-folder pictures and the tap callback; null (logged) when the normal picture
    // cannot be loaded.
    static MiniGameCardItem* createCardItem(const char* normal, const char* selected, const char* disabled,
                                            Callback callback);
    MiniGameCardItem() = default;

    virtual void initSprite();
    void initCardPicType(int id) { cardPicType = id; }
    void turnFrontWithPreItem(MiniGameCardItem* pre);
    void turnBack();
    bool isPair(const MiniGameCardItem* other) const { return other && other->cardPicType == cardPicType; }

    void turnFrontCallBack(engine::Node* sender, engine::Action* action);
    void turnBackCallBack(engine::Node* sender, engine::Action* action);
    void turnFrontCallBackEnd(engine::Node* sender);
    void turnBackCallBackEnd(engine::Node* sender);

    // --- state, read by the game layer and the tests ---------------------------------------
    engine::WeakNodePtr<MiniGameCardItem> preItem;  // a sibling in the same menu
    int cardState = kFaceDown;
    int cardPicType = 0;

private:
    void showPicture(const char* name);

    Callback tapCallback;
};
