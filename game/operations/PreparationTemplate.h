// What the three preparation scenes share: the patient on the bed, the tool table with the
// tools' places, the syringe's liquid and plunger, the prompts and the locked bar.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/operations/OperationFrame.h"
#include "game/ui/TQBgLayer.h"

namespace engine {
class Layer;
class MenuItemImage;
class ProgressTimer;
class Sprite;
}  // namespace engine
class KM_CommonTopToolBarLayer;
class KWTouchableSprite;
class KWTouchableSpriteDelegate;

namespace PreparationTemplate {

// Makes a picture; may answer null when the file cannot be read (each scene keeps its own
// fallback for missing art).
using PictureMaker = std::function<engine::Sprite*(const std::string& file)>;
// Makes a patient part, places it at the patient point (x, y) on the body layer at z 2;
// may answer null.
using PartMaker = std::function<engine::Sprite*(const std::string& file, float x, float y)>;

// The scene of preparation layer L: the cover "ui_nose.jpg", the layer, then the sub-layers
// it holds in `held` (the sixth on top at z 14). The scene with the cover only (logged) when
// the layer cannot be built; null without a scene.
template <class L>
engine::Scene* makeScene(const char* name, OperationFrame::SubLayers L::*held) {
    engine::Scene* result = engine::Scene::create();
    if (!result) return nullptr;
    if (TQBgLayer* background = TQBgLayer::layerWithFile("ui_nose.jpg")) result->addChild(background, 0);
    L* layer = L::create();
    if (!layer) {
        engine::logError("%s: the scene layer could not be built", name);
        return result;
    }
    result->addChild(layer, 0);
    (layer->*held).handTo(result, {0, 0, 0, 0, 0, 14});
    return result;
}

// --- the patient and the table -----------------------------------------------------------------

struct PatientParts {
    engine::WeakNodePtr<engine::Sprite> face;
    engine::WeakNodePtr<engine::Sprite> expression;
};
// Body, gown collar, face, hair, expression, cap and gown with its two sleeves, in drawing
// order, for patient `patient`.
PatientParts addPatient(int patient, const PartMaker& part);

// The table "ui_table.jpg" (anchor (0.5, 1) at (W/2, 0.17 H), stretched by H / W, z 3) and
// the stand "ui_zb.png" (anchor (0.5, 0) at (W/2, 0.18 H), z 1) on `bodyLayer`; answers
// the table.
engine::Sprite* addTable(engine::Layer* bodyLayer, const engine::Size& design, const PictureMaker& picture);
// Where the wipe, syringe, pen, cloth and lamp rest.
std::vector<engine::Vec2> toolHomes(const engine::Size& design);

// Makes a dragged tool of a picture; may answer null.
using ToolMaker = std::function<KWTouchableSprite*(const char* picture)>;
struct TableTools {
    engine::WeakNodePtr<KWTouchableSprite> needle;
    engine::WeakNodePtr<KWTouchableSprite> pen;
    engine::WeakNodePtr<KWTouchableSprite> cloth;
    engine::WeakNodePtr<KWTouchableSprite> lamp;
};
// The syringe, pen, cloth and lamp at homes 1 to 4 on `toolLayer` (z 1), each with its
// anchor and turn, reporting to `delegate`, waiting (grey, touch off). A tool the maker
// cannot make is left out.
TableTools addTools(engine::Layer* toolLayer, const std::vector<engine::Vec2>& homes,
                    KWTouchableSpriteDelegate* delegate, const ToolMaker& make);

// The gift button's menu, at the left edge 200 units up.
void placeMiniGameButton(engine::MenuItemImage* button, float layoutScale);
// The bar and the gift button off while the lamp is held, on again after.
void setLampLock(KM_CommonTopToolBarLayer* toolBar, engine::MenuItemImage* miniGameButton, bool locked);

// "body_bq_<patient><suffix>.png" for each suffix, in order.
std::vector<std::string> faceFrames(int patient, std::initializer_list<const char*> suffixes);

// --- the syringe ---------------------------------------------------------------------------------

// Picked up: turned by 30 degrees, drawn as the filled syringe, with the liquid gauge (full)
// and the plunger behind it, each made once.
void pickUpSyringe(KWTouchableSprite* syringe, engine::WeakNodePtr<engine::ProgressTimer>& liquid, engine::WeakNodePtr<engine::Sprite>& plunger,
                   const PictureMaker& picture);
// Removes the liquid gauge and the plunger; clears both.
void removeNeedleParts(engine::WeakNodePtr<engine::ProgressTimer>& liquid, engine::WeakNodePtr<engine::Sprite>& plunger);
// Put down: upright, drawn empty again, back home in 0.3 s, without its parts.
void putBackSyringe(KWTouchableSprite* syringe, const engine::Vec2& home, engine::WeakNodePtr<engine::ProgressTimer>& liquid,
                    engine::WeakNodePtr<engine::Sprite>& plunger);

// Stops and removes `prompt` and clears it; nothing when it is null.
void removePrompt(engine::WeakNodePtr<engine::Sprite>& prompt);

}  // namespace PreparationTemplate
