// A modal overlay in which a patient greets the player: the portrait slides in from the
// left, a speech bubble grows beside it, and the first touch anywhere removes the overlay
// and tells its delegate.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_WelcomePeopleTalkDelegate.h"

namespace engine {
class Event;
class LayerColor;
class Node;
class Sprite;
class Touch;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class UI_WelcomePeopleTalk : public engine::Layer {
public:
    // `patient` picks the portrait "ui_smtr_<patient>.png"; `c` true shows the third text,
    // else `b` false the second and otherwise the first.
    static UI_WelcomePeopleTalk* create(int patient, bool b, bool c);
    virtual bool init(int patient, bool b, bool c);
    ~UI_WelcomePeopleTalk() override;

    void setWelcomePlepleTalkDelegate(UI_WelcomePeopleTalkDelegate* value) { delegate = value; }
    // Stored only; the greeting does not read it.
    void setKeyMovePosition(const engine::Vec2& point) { keyMovePosition = point; }
    const engine::Vec2& getKeyMovePosition() const { return keyMovePosition; }

    // The portrait has arrived: the bubble grows, then the layer's own touches go on.
    void afterWelcomePeopleMoveToTargetCallBack();
    // The exit: bubble shrinks, portrait slides out.
    void welcomePlepleCompleteCallBack(engine::Node* sender);
    // Tells the delegate, then removes the greeting; only the first call acts.
    void removeSp(engine::Node* sender);
    void setLayerTouchEnableTrue() { setTouchEnabled(true); }
    void setLayerTouchEnableFalse() { setTouchEnabled(false); }

    // Any touch down starts the exit and the removal (claimed); the rest do nothing.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* getPortrait() const { return portrait; }
    engine::Sprite* getBubble() const { return bubble; }
    engine::Sprite* getTextSprite() const { return textSprite; }
    engine::LayerColor* getBlackLayer() const { return blackLayer; }

    static constexpr float kSlideTime = 0.3f;
    static constexpr float kBubbleTime = 0.3f;

protected:
    UI_WelcomePeopleTalk() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    using engine::Layer::init;

private:
    TQUI::TQPopLayer* popLayer = nullptr;  // child of the greeting at z -1
    engine::Size designSize;
    // Owned by the tree.
    engine::WeakNodePtr<engine::Sprite> portrait;
    engine::WeakNodePtr<engine::Sprite> bubble;
    engine::WeakNodePtr<engine::Sprite> textSprite;
    engine::WeakNodePtr<engine::LayerColor> blackLayer;
    engine::Vec2 keyMovePosition;
    UI_WelcomePeopleTalkDelegate* delegate = nullptr;  // not owned
    // The listener registered at build time; the layer's own switch adds a second one that
    // feeds the same handlers, so a touch reaches them twice once both are on.
    engine::RefPtr<engine::EventListenerTouchOneByOne> buildListener;
    bool leaving = false;  // the first touch started the removal
    bool removed = false;
};
