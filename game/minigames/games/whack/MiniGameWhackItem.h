// One target of the whack game: a tappable picture in a hole that rises with a kind, waits
// to be tapped and sinks back; a counted tap plays a hit animation and floats the points.
#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/scene/MenuItemImage.h"

namespace engine {
class Node;
}

class MiniGameWhackItem : public engine::MenuItemImage {
public:
    using Callback = std::function<void(MiniGameWhackItem*)>;

    enum ItemState { kUpAndStill = 0, kHidden = 1, kMoving = 2 };
    static constexpr int kNoKind = 255;
    static constexpr float kMoveSeconds = 0.3f;

    // Three WhackBoo pictures and the tap callback; null (logged) when the normal picture
    // cannot be loaded.
    static MiniGameWhackItem* createCardItem(const char* normal, const char* selected, const char* disabled,
                                             Callback callback);
    MiniGameWhackItem() = default;

    virtual void initSprite();
    // Gives the kind and arms the shield (for every kind).
    void initCardPicType(int value);
    void setInitPosition(const engine::Vec2& position) { initPosition = position; }
    // Normal and selected look become the WhackBoo picture `name`.
    void setPictures(const char* name);

    void goOut(const engine::Vec2& offset, int seconds);
    void goIn(const engine::Vec2& offset);
    void bSelectedAndFadeOut();
    void displayBoomAction();
    void displayScore();

    void goOutCallBack(engine::Node* sender);
    void goOutCallBackEnd(engine::Node* sender);
    void goInCallBack(engine::Node* sender);
    void bSelectedAndFadeOutCallBack(engine::Node* sender);
    void displayScoreEndCallBack(engine::Node* node);

    bool isPair(const MiniGameWhackItem* other) const { return other && other->kind == kind; }
    float dynamicValue(float v) const { return v; }

    // Points of a counted tap on `kind`: 40, 200, 100, 5, -5; 0 for anything else.
    static int pointsOf(int kind);

    // --- state, set by the game layer and read by the tests -------------------------------
    engine::Vec2 initPosition;
    int itemState = kHidden;
    int kind = kNoKind;
    bool isTaken = false;
    bool hasShield = true;
    bool scoreDone = true;
    bool fadeDone = true;

private:
    // Back to rest in the hole, hidden and free for the next wave.
    void resetItem();

    Callback tapCallback;
};
