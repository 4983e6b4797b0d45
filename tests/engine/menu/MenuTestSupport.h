// Shared pieces of the menu tests: a running scene, plain-colour items of a given size and
// touches given in design units.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace menutest {

constexpr float kFrame = 1.0f / 60;

// A block of plain colour of `width` x `height` design units.
inline engine::Sprite* block(float width, float height) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, width, height));
    return sprite;
}

// An item with a normal and a selected block that records every activation's sender.
inline engine::MenuItemSprite* recordingItem(float width, float height, std::vector<engine::Ref*>& senders) {
    return engine::MenuItemSprite::create(block(width, height), block(width, height),
                                          [&senders](engine::Ref* sender) { senders.push_back(sender); });
}

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().step(kFrame);
    }
    void TearDown() override { engine::Director::instance().reset(); }

    static engine::TouchInput at(engine::Vec2 design, int id) {
        return {id, engine::Director::instance().convertToUI(design)};
    }
    static void down(engine::Vec2 p, int id = 1) { engine::EventDispatcher::instance().dispatchTouchesBegan({at(p, id)}); }
    static void move(engine::Vec2 p, int id = 1) { engine::EventDispatcher::instance().dispatchTouchesMoved({at(p, id)}); }
    static void up(engine::Vec2 p, int id = 1) { engine::EventDispatcher::instance().dispatchTouchesEnded({at(p, id)}); }
    static void cancel(engine::Vec2 p, int id = 1) {
        engine::EventDispatcher::instance().dispatchTouchesCancelled({at(p, id)});
    }
    static void tap(engine::Vec2 p, int id = 1) {
        down(p, id);
        up(p, id);
    }

    engine::Scene* scene = nullptr;  // held by the director
};

}  // namespace menutest
