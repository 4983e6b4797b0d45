// A level banner without buttons: the level number rises into view over a turning picture,
// stands for 1.5 s and leaves at the top; then the dialog removes itself and reports.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/dialogs/KWSimpleLevelUpDialogDelegate.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}
class KWImageLabelSpriteFormated;

class UI_SimpleLevelUpDialog : public engine::Layer {
public:
    // The banner starts at once.
    static UI_SimpleLevelUpDialog* create();
    bool init() override;

    void setLevelUpDialogDelegate(KWSimpleLevelUpDialogDelegate* value) { delegate = value; }
    // The end of the banner: removes the dialog, then tells the delegate (once).
    void removeAlert();

    engine::LayerColor* getBlackLayer() const { return blackLayer; }
    engine::Layer* getBannerLayer() const { return bannerLayer; }
    engine::Sprite* getRaysSprite() const { return raysSprite; }
    engine::Sprite* getLevelSprite() const { return levelSprite; }
    KWImageLabelSpriteFormated* getLevelLabel() const { return levelLabel; }

    // Rise, stay and leave.
    static constexpr float kBannerSeconds = 2.3f;

protected:
    UI_SimpleLevelUpDialog() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    TQUI::TQPopLayer* popLayer = nullptr;                 // child of the dialog
    KWSimpleLevelUpDialogDelegate* delegate = nullptr;   // not owned
    bool removed = false;
    // Owned by the tree.
    engine::WeakNodePtr<engine::LayerColor> blackLayer;
    engine::WeakNodePtr<engine::Layer> bannerLayer;
    engine::WeakNodePtr<engine::Sprite> raysSprite;
    engine::WeakNodePtr<engine::Sprite> levelSprite;
    engine::WeakNodePtr<KWImageLabelSpriteFormated> levelLabel;
};
