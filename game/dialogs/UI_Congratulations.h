// The dialog that closes an operation: the done form after the balloons, or the skip form
// that asks the player to confirm leaving early. Either button removes the dialog first and
// then tells the scene.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_CongratulationsDelegate.h"
#include "game/dialogs/UI_DialogFrame.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class UI_Congratulations : public engine::Layer {
public:
    // `isSkip` true builds the skip form (usable close button), false the done form.
    static UI_Congratulations* create(bool isSkip);
    virtual bool init(bool isSkip);

    void setCongratulationsDelegate(UI_CongratulationsDelegate* delegate) { congratulationsDelegate = delegate; }
    UI_CongratulationsDelegate* getCongratulationsDelegate() const { return congratulationsDelegate; }

    // Confirm (skip form) or done (done form): sound, remove, okCongratulationsAlert().
    void clickOK(engine::Ref* sender);
    // Close: sound, remove, closeCongratulationsAlert().
    void clickClose(engine::Ref* sender);

    bool isSkipForm() const { return isSkip; }
    engine::Sprite* getPanel() const { return frame.panel; }
    engine::MenuItemImage* getConfirmItem() const { return confirmItem; }
    engine::MenuItemImage* getCloseItem() const { return frame.closeItem; }
    engine::Sprite* getMessageSprite() const { return messageSprite; }

protected:
    UI_Congratulations() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    using engine::Layer::init;
    // Marks the dialog closed (so a second press does nothing), removes it and hands back
    // the delegate to report to.
    UI_CongratulationsDelegate* closeAndTakeDelegate();

    float layoutScale = 1.0f;
    UI_DialogFrame frame;                                        // parts owned by the tree
    UI_CongratulationsDelegate* congratulationsDelegate = nullptr;  // the scene; not owned
    engine::WeakNodePtr<engine::MenuItemImage> confirmItem;                // in the panel's menu
    engine::WeakNodePtr<engine::Sprite> messageSprite;                     // child of the panel
    bool isSkip = false;
    bool closed = false;
};
