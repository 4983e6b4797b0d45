// The clock-label and accelerometer trial scene.
#include "game/devscenes/LabelTest.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* LabelTest::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // Null is returned only when the scene itself fails; a failed layer gives an empty scene.
    if (!scene) return nullptr;
    if (LabelTest* layer = LabelTest::create()) scene->addChild(layer, 0);
    return scene;
}

LabelTest::~LabelTest() = default;

bool LabelTest::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();

    // The starting text holds the ten digits and the "m", just the characters that update puts
    // together; the first update replaces it.
    clockLabel = engine::LabelBMFont::create("0123456789m", "bmfonts/fnt.fnt", 0, engine::TextHAlignment::Left,
                                             engine::Vec2());
    if (clockLabel) {
        clockLabel->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
        clockLabel->setScale(2);
        addChild(clockLabel, 0);
    }

    if (engine::Sprite* corner = engine::Sprite::create("ui_yw.png")) {
        const engine::Size size = corner->getContentSize();
        // Half the picture's size on each axis puts its lower-left corner at the layer's origin: a
        // 100 by 60 picture is centred at (50, 30).
        corner->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        addChild(corner, 0);
    }

    scheduleUpdate();

    engine::Accelerometer::instance().setEnabled(true);
    // Asks for readings at the pace of the frames, so at 60 frames a second the interval is 1/60
    // s.
    engine::Accelerometer::instance().setInterval(director.getAnimationInterval());
    engine::EventListenerAcceleration* listener =
        engine::EventListenerAcceleration::create([](engine::Acceleration* reading, engine::Event*) {
            engine::logDebug("acc: x = %lf, y = %lf, z = %lf", reading->x, reading->y, reading->z);
        });
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LabelTest::update(float) {
    // The label can be missing while the frame updates still run, since init carries on without
    // it.
    if (!clockLabel) return;
    // 64 bits, so the text stays right past 2038.
    const auto seconds = static_cast<long long>(std::floor(engine::wallClockSeconds()));
    // The floor drops the fraction, so 1700000000.9 is shown as "1700000000m" and the text changes
    // once a second while the colour changes every frame.
    clockLabel->setString(engine::format("%lldm", seconds));
    // The remainder fits a colour channel, and a negative one would wrap into 0 to 255 in the
    // cast, as -1 becomes 255. Drawing into three variables fixes the order of the draws, which
    // function arguments would leave open.
    const auto red = static_cast<uint8_t>(engine::randomInt() % 256);
    const auto green = static_cast<uint8_t>(engine::randomInt() % 256);
    const auto blue = static_cast<uint8_t>(engine::randomInt() % 256);
    clockLabel->setColor(engine::Color3B(red, green, blue));
}

void LabelTest::menuCloseCallback(engine::Ref*) { engine::Director::instance().end(); }
