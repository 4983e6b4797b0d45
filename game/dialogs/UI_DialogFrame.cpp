// The common modal frame of the dialogs and the shared opening and sound rules.
#include "game/dialogs/UI_DialogFrame.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/ui/TQPopLayer.h"

// Assembles the modal part of a dialog and keeps the helpers for opening dialogs and sounding
// their buttons. The build works from the outside in: pop layer, black layer, panel, then the
// close button on the panel. The finished pop layer is hung on the dialog as the last step, so a
// false return leaves the dialog without any new child. Callers read the parts from the frame
// afterwards and add their own content to the panel, which may be null.
bool UI_DialogFrame::build(engine::Node* dialog, const UI_DialogFrameParams& params, UI_DialogFrame& frame) {
    // Clears whatever an earlier build left in the frame, so parts skipped this time read as null.
    frame = UI_DialogFrame();
    if (!dialog) {
        engine::logError("UI_DialogFrame: no dialog to build a frame into");
        return false;
    }
    const float W = kSizeDevice.width;
    const float H = kSizeDevice.height;

    TQUI::TQPopLayer* pop = TQUI::TQPopLayer::create();
    if (!pop) {
        engine::logError("UI_DialogFrame: the modal layer could not be made");
        return false;
    }
    pop->setIsSelfDismiss(false);
    frame.popLayer = pop;

    if (params.blackLayer) {
        // Tall enough for the window's proportions at the design width, top edge on the
        // top of the design area.
        engine::Size window = engine::Director::instance().getWinSize();
        // For example, with a design area of 640 x 960 and a window of 640 x 1136, the height is
        // 1136 and the layer starts at y = -176, which puts its top edge at 960. A window width of
        // 0 would divide by zero, so the design height is used instead.
        float height = window.width > 0 ? W * window.height / window.width : H;
        engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), W, height);
        if (black) {
            black->setPosition(0, H - height);
            // The layer is created with alpha 0, so the fade starts from fully transparent; the
            // default target is 150 of 255.
            black->runAction(engine::FadeTo::create(params.fadeTime, params.blackOpacity));
            pop->addChild(black);
            frame.blackLayer = black;
        }
    }

    if (!params.panelImage.empty()) {
        engine::Sprite* panel = engine::Sprite::create(params.panelImage);
        if (!panel) {
            // An empty panel still carries the content and the close button.
            engine::logWarning("UI_DialogFrame: panel \"%s\" missing, using an empty one",
                               params.panelImage.c_str());
            panel = engine::Sprite::create();
        }
        if (panel) {
            panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // Centred across the design area but slightly below its middle: a height of 960 puts
            // the panel's centre at 432.
            panel->setPosition(0.5f * W, 0.45f * H);
            frame.panel = panel;

            if (params.closePlacement != UI_ClosePlacement::None) {
                engine::MenuItemImage* close =
                    engine::MenuItemImage::create(kCloseNormal, kClosePressed, params.onClose);
                if (close) {
                    // The content size does not change with the panel's scale, so the button is
                    // placed for the full-size panel and grows along with it.
                    close->setPosition(closePosition(params.closePlacement, panel->getContentSize(),
                                                     close->getContentSize()));
                    frame.closeItem = close;
                    frame.closeMenu = addMenuToPanel(panel, close);
                }
            }

            // The small scale is set before the panel joins the tree, so it is not shown at full
            // size before the growth begins.
            panel->setScale(params.startScale);
            panel->runAction(engine::ScaleTo::create(params.growthTime, 1.0f));
            // Added after the black layer at the same z, which keeps the panel in front of it.
            pop->addChild(panel);
        }
    }

    dialog->addChild(pop, 0);
    return true;
}

// For a panel of 600 x 400 and a button of 80 x 80, A gives (556, 360), keeping the button within
// the panel, and B gives (564, 392), letting it stick out 4 to the right and 32 at the top. None
// gives (0, 0).
engine::Vec2 UI_DialogFrame::closePosition(UI_ClosePlacement placement, const engine::Size& panel,
                                           const engine::Size& button) {
    switch (placement) {
        case UI_ClosePlacement::A:
            return engine::Vec2(panel.width - button.width * 0.55f, panel.height - button.height * 0.5f);
        case UI_ClosePlacement::B:
            return engine::Vec2(panel.width - button.width * 0.45f, panel.height - button.height * 0.1f);
        case UI_ClosePlacement::None:
            break;
    }
    return engine::Vec2();
}

engine::Menu* UI_DialogFrame::addMenuToPanel(engine::Node* panel, engine::MenuItem* item, int z) {
    if (!panel || !item) return nullptr;
    // The null ends the variable list of items.
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    if (!menu) return nullptr;
    // With the menu at the panel's origin, an item's position can be given directly in panel
    // coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu, z);
    return menu;
}

bool UI_DialogFrame::open(engine::Node* parent, engine::Node* dialog, int z, int tag) {
    // Checked here so that callers can pass the result of a create() straight in without testing
    // it.
    if (!dialog) {
        engine::logWarning("UI_DialogFrame: a dialog could not be created; nothing is shown");
        return false;
    }
    if (!parent) {
        engine::logWarning("UI_DialogFrame: no parent to show a dialog on");
        return false;
    }
    // The invalid tag means the caller gave none, so the dialog is added without one.
    if (tag == engine::kInvalidTag) {
        parent->addChild(dialog, z);
    } else {
        parent->addChild(dialog, z, tag);
    }
    return true;
}

bool UI_DialogFrame::openOnRunningScene(engine::Node* dialog, int z, int tag) {
    // Without a running scene the parent is null, which open() logs and refuses.
    return open(engine::Director::instance().getRunningScene(), dialog, z, tag);
}

void UI_DialogFrame::playButtonSound() {
    engine::AudioEngine::instance().playEffect(kButtonSound, false, 1.0f, 0.0f, 1.0f);
}
