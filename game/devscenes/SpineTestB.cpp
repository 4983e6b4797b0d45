// The swim skeleton trial scene.
#include "game/devscenes/SpineTestB.h"

#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/SkeletonLogListeners.h"

namespace {

// Plays a swimmer skeleton in a loop and lets a row of buttons change its stroke. init builds the
// skeleton first, then one button per table row, with the row's index as its tag. A press reaches
// menuChangeClothesCallback, which turns the tag back into a row and loops that row's animation on
// track 0. The table's order therefore fixes both the order of the buttons and the meaning of
// their tags.
struct Stroke {
    const char* label;
    const char* animation;
};
// Freestyle, breaststroke, backstroke, butterfly; the index is the button's tag.
const Stroke kStrokes[] = {{"自由泳", "swim_ziyouyong"},
                           {"蛙泳", "swim_wayong"},
                           {"仰泳", "swim_yangyong"},
                           {"蝶泳", "swim_dieyong"}};

}  // namespace

engine::Scene* SpineTestB::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // A layer that cannot be made leaves an empty scene; null comes back only when the scene
    // itself fails.
    if (SpineTestB* layer = SpineTestB::create()) scene->addChild(layer, 0);
    return scene;
}

SpineTestB::~SpineTestB() = default;

bool SpineTestB::init() {
    if (!Layer::init()) return false;
    const engine::Size window = engine::Director::instance().getWinSize();

    skeletonNode = engine::SkeletonAnimation::createWithFile("Skeletal_animation/swim/skeleton.json",
                                                             "Skeletal_animation/swim/swim.atlas", 1);
    if (skeletonNode) {
        addSkeletonLogListeners(skeletonNode, "(null)");
        skeletonNode->setSkin("rw1");
        skeletonNode->setAnimation(0, "yongyi_0_normal", true);
        // A step of zero seconds poses the skeleton at the start of the animation before it is
        // first drawn.
        skeletonNode->update(0);
        skeletonNode->scheduleUpdate();
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 300));
        addChild(skeletonNode);
    }

    std::vector<engine::MenuItem*> items;
    for (size_t i = 0; i < std::size(kStrokes); ++i) {
        engine::LabelTTF* label = engine::LabelTTF::create(kStrokes[i].label, "", 32, engine::Size(),
                                                           engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        engine::MenuItemLabel* item =
            engine::MenuItemLabel::create(label, [this](engine::Ref* sender) { menuChangeClothesCallback(sender); });
        if (!item) continue;
        // The tag is the table index, not the place in the row: if the second button cannot be
        // made, the others still carry 0, 2 and 3.
        item->setTag(static_cast<int>(i));
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(engine::Vec2(window.width * 0.5f, window.height - 140));
    addChild(menu, 1);
    return true;
}

void SpineTestB::menuChangeClothesCallback(engine::Ref* sender) {
    if (!skeletonNode) return;
    // Clears what the last stroke left on bones and slots, since the next animation moves only the
    // parts it has keys for. This comes before the sender is checked, so a press that is then
    // refused resets the pose too.
    skeletonNode->setToSetupPose();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    if (tag < 0 || tag >= static_cast<int>(std::size(kStrokes))) {
        engine::logWarning("SpineTestB: no stroke for button tag %d", tag);
        return;
    }
    skeletonNode->setAnimation(0, kStrokes[tag].animation, true);
}
