// A modal panel with one tip picture and an OK button that closes it; its close button is
// built but hidden, so OK is the only way out.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/dialogs/UI_LevelTipDialogDelegate.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class UI_LevelTipDialog : public engine::Layer {
public:
    static UI_LevelTipDialog* create();
    bool init() override;

    // Stored only; the dialog tells its delegate nothing.
    void setLevelTipDelegate(UI_LevelTipDialogDelegate* delegate) { levelTipDelegate = delegate; }

    // Both play the button sound and remove the dialog; a second call does nothing.
    void clickOK(engine::Ref* sender);
    void clickClose(engine::Ref* sender);

    engine::Sprite* getPanel() const { return frame.panel; }
    engine::Sprite* getTipSprite() const { return tipSprite; }
    engine::MenuItemImage* getOKItem() const { return okItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    UI_LevelTipDialogDelegate* getLevelTipDelegate() const { return levelTipDelegate; }

    static constexpr float kGrowthTime = 0.3f;

protected:
    UI_LevelTipDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void close();

    UI_DialogFrame frame;                                      // parts owned by the tree
    UI_LevelTipDialogDelegate* levelTipDelegate = nullptr;     // not owned
    engine::WeakNodePtr<engine::Sprite> tipSprite;
    engine::WeakNodePtr<engine::MenuItemImage> okItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    bool closed = false;
};
