// The skeleton state-machine trial scene.
#include "game/devscenes/HelloWorld2.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/devscenes/DevSceneChrome.h"
#include "game/ui/KWTouchableSprite.h"

namespace {

// These two keys share a state's dictionary with its transitions, where every other key is a
// condition and its text value the state it leads to.
const char* const kAnimationKey = "animation_name";
const char* const kLoopKey = "loop";

// A one-line description of a table value, for the trace at start-up.
std::string describe(const engine::PlistValue& value) {
    // Recurses through nested values, and anything that is neither dictionary nor array ends the
    // recursion as plain text. A dictionary with a = x and b holding the array y, z is written as
    // "{ a = x; b = ( y, z ); }".
    if (const engine::PlistValue::Dict* dict = value.dict()) {
        std::string text = "{";
        for (const auto& [key, entry] : *dict) text += " " + key + " = " + describe(entry) + ";";
        return text + " }";
    }
    if (const engine::PlistValue::Array* array = value.array()) {
        std::string text = "(";
        for (size_t i = 0; i < array->size(); ++i) text += (i ? ", " : " ") + describe((*array)[i]);
        return text + " )";
    }
    return value.asString();
}

}  // namespace

engine::Scene* HelloWorld2::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // Only a failed scene gives null; a layer that fails to build leaves a usable, empty scene.
    if (!scene) return nullptr;
    if (HelloWorld2* layer = HelloWorld2::create()) scene->addChild(layer, 0);
    return scene;
}

HelloWorld2::~HelloWorld2() = default;

bool HelloWorld2::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Size window = director.getWinSize();

    addCloseButtonAndTitle(this, [this](engine::Ref* sender) { menuCloseCallback(sender); });

    // A table that is missing or not a dictionary leaves every transition without a state.
    if (std::optional<engine::PlistValue> table = engine::loadPropertyList("StateChange.plist")) {
        // The member starts as an empty dictionary and is replaced only by another dictionary, so
        // the loop below can dereference dict() without a null test.
        if (table->isDict()) {
            stateTable = std::move(*table);
        } else {
            engine::logWarning("HelloWorld2: \"StateChange.plist\" is not a dictionary; no states");
        }
    }
    for (const auto& [name, entry] : *stateTable.dict())
        engine::logDebug("%s: %s", name.c_str(), describe(entry).c_str());

    skeletonNode = engine::SkeletonAnimation::createWithFile("ipad/armature/princess_1.json",
                                                             "ipad/armature/princess_1.atlas", 1);
    if (skeletonNode) {
        // This is where a transition is completed: changeStateWithCondition only proposes
        // nextState, and the state becomes current when the animation reports its start.
        skeletonNode->setStartListener([this](int) { currentState = nextState; });
        skeletonNode->setEndListener([](int) {});
        skeletonNode->setCompleteListener([](int, int) {});
        skeletonNode->setEventListener([](int, const engine::SkeletonEvent&) {});
    }
    // The machine starts in the state with this name, so the table needs a "none" entry for the
    // first condition to lead anywhere.
    currentState = "none";
    if (skeletonNode) {
        skeletonNode->setDebugSlotsEnabled(true);
        skeletonNode->setPosition(engine::Vec2(window.width / 2, 200));
        addChild(skeletonNode, 0);
        // Advanced every frame, so an animation that a transition sets plays.
        skeletonNode->scheduleUpdate();
    }

    scheduleUpdate();

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    dragSprite = KWTouchableSprite::create("CloseNormal.png");
    if (dragSprite) {
        // Order 100 draws the picture above the skeleton at 0 and the close button and title at 1.
        addChild(dragSprite, 100);
        dragSprite->setDelegate(this);
        dragSprite->setPosition(engine::Vec2(window.width * 0.1f, 50));
        dragSprite->setTouchEnabled(true);
        dragSprite->setScale(2);
    }
    return true;
}

void HelloWorld2::update(float) {}

// Suppose the current state is "none", whose entry maps "go" to "walk", and the entry "walk" names
// an animation and sets loop. The condition "go" then stores "walk" in nextState and sets that
// animation on track 0, and the start listener makes "walk" current. Without a skeleton no
// animation starts, so the current state stays put.
void HelloWorld2::changeStateWithCondition(const std::string& condition) {
    const engine::PlistValue& current = stateTable.valueForKey(currentState);
    if (!current.isDict()) return;
    // The animation keys are the state's own data, never conditions.
    if (condition == kAnimationKey || condition == kLoopKey) return;
    const engine::PlistValue& target = current.valueForKey(condition);
    // Only a text value can name a state; an unknown condition, or one mapped to a number or a
    // dictionary, changes nothing.
    if (!target.string()) return;
    // Has to be stored before setAnimation is called, because the start listener copies nextState
    // into currentState.
    nextState = *target.string();
    const engine::PlistValue& next = stateTable.valueForKey(nextState);
    if (!next.isDict()) return;
    // A state without a loop entry plays its animation once.
    const bool loop = next.valueForKey(kLoopKey).asBool(false);
    const std::string animation = next.valueForKey(kAnimationKey).asString();
    // The start listener moves the current state on as the animation starts.
    if (skeletonNode) skeletonNode->setAnimation(0, animation, loop);
}

engine::Vec2 HelloWorld2::getLocationByTouchesInNode(engine::Touch* touch, engine::Node* node) {
    // A null touch or node gives (0, 0), which a caller cannot tell from a real touch at the
    // node's origin.
    if (!touch || !node) return engine::Vec2();
    const engine::Vec2 gl = engine::Director::instance().convertToGL(touch->getLocationInView());
    return node->convertToNodeSpace(gl);
}

engine::Rect HelloWorld2::balloonBox() const {
    if (!skeletonNode) return engine::Rect();
    const engine::Slot* slot = skeletonNode->findSlot("one_balloon_body");
    // A slot can exist while showing no attachment, so both are tested before an outline is asked
    // for.
    if (!slot || !slot->getAttachment()) return engine::Rect();
    const std::vector<engine::Vec2> vertices = slot->computeWorldVertices();
    if (vertices.empty()) return engine::Rect();
    // The limits start from the first vertex, not from zero, so an outline lying wholly to one
    // side of the origin is not stretched to include it. Vertices (10, 5), (30, 5), (30, 25) and
    // (10, 25) give the corner (10, 5) and a size of 20 by 20.
    float minX = vertices.front().x, maxX = minX, minY = vertices.front().y, maxY = minY;
    for (const engine::Vec2& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // The vertices are in the skeleton node's space, so the corner goes through world space into
    // this layer's. Only the corner is converted: the size stays in skeleton units, which holds
    // while the skeleton is neither scaled nor rotated against the layer, as init leaves it.
    // Scaling the node would mean converting the opposite corner as well.
    const engine::Vec2 corner = convertToNodeSpace(skeletonNode->convertToWorldSpace(engine::Vec2(minX, minY)));
    return engine::Rect(corner, engine::Size(maxX - minX, maxY - minY));
}

bool HelloWorld2::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The attachment is looked up here as well as in balloonBox, because its name is needed for
    // the log line.
    const engine::Slot* slot = skeletonNode ? skeletonNode->findSlot("one_balloon_body") : nullptr;
    const engine::Attachment* attachment = slot ? slot->getAttachment() : nullptr;
    if (!attachment) return true;
    const engine::Rect box = balloonBox();
    // Box and point are both in this layer's space; converting the touch for another node would
    // make the test meaningless.
    if (box.containsPoint(getLocationByTouchesInNode(touch, this)))
        engine::logDebug("------  Touche Attachment %s", attachment->getName().c_str());
    return true;
}

void HelloWorld2::onTouchMoved(engine::Touch*, engine::Event*) {}
void HelloWorld2::onTouchEnded(engine::Touch*, engine::Event*) {}
void HelloWorld2::onTouchCancelled(engine::Touch*, engine::Event*) {}

void HelloWorld2::menuCloseCallback(engine::Ref*) { engine::Director::instance().end(); }

// The drag of the picture is reported to these three handlers, but nothing in the scene depends on
// it.
void HelloWorld2::didStartMovingSprite(KWTouchableSprite*) {}
void HelloWorld2::didMoveSprite(KWTouchableSprite*) {}
void HelloWorld2::didEndMovingSprite(KWTouchableSprite*) {}
