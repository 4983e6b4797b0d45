// A plain modal chooser of the door (1 to 4) and the patient (1 to 4) the next hall shows:
// two lists of text items, two lines showing the choice, a done button that hands the
// choice to the shared game state and opens a fresh hall, and a close button.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakNodePtr.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine
namespace TQUI {
class TQPopLayer;
}

class SelectLevelAndPeopleLayer : public engine::Layer {
public:
    // A new scene holding a new chooser at z 0.
    static engine::Scene* scene();
    static SelectLevelAndPeopleLayer* create();
    bool init() override;
    ~SelectLevelAndPeopleLayer() override;
    void onEnter() override;

    // The chosen door or patient becomes the tapped item's tag.
    void menuSelectLevelCallback(engine::Ref* sender);
    void menuSelectPeopleCallback(engine::Ref* sender);
    // Stores the choice for the next hall and replaces the running scene with a new hall;
    // a second press does nothing.
    void menuDoneCallback(engine::Ref* sender);
    // Removes the chooser; nothing is stored.
    void menuCloseCallback(engine::Ref* sender);

    int getDoorIndex() const { return doorIndex; }
    int getPeopleIndex() const { return peopleIndex; }
    engine::LabelTTF* getDoorLabel() const { return doorLabel; }
    engine::LabelTTF* getPeopleLabel() const { return peopleLabel; }
    engine::Sprite* getPanel() const { return panel; }
    engine::Menu* getDoorMenu() const { return doorMenu; }
    engine::Menu* getPeopleMenu() const { return peopleMenu; }
    engine::MenuItemImage* getDoneItem() const { return doneItem; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }

    static constexpr const char* kFontName = "Helvetica";
    static constexpr float kFontSize = 48;

protected:
    SelectLevelAndPeopleLayer() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::Size windowSize;
    // Owned by the tree.
    TQUI::TQPopLayer* popLayer = nullptr;
    engine::WeakNodePtr<engine::Sprite> panel;
    engine::WeakNodePtr<engine::LabelTTF> doorLabel;
    engine::WeakNodePtr<engine::LabelTTF> peopleLabel;
    engine::WeakNodePtr<engine::Menu> doorMenu;
    engine::WeakNodePtr<engine::Menu> peopleMenu;
    engine::WeakNodePtr<engine::MenuItemImage> doneItem;
    engine::WeakNodePtr<engine::MenuItemImage> closeItem;
    int doorIndex = 0;
    int peopleIndex = 0;
    bool finished = false;  // done or close has acted
};
