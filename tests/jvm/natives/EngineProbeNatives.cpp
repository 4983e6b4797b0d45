// Natives of the JVM test's engine probe: record what reaches the engine's input listeners
// and the host lifecycle listener when a Java host drives the engine.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/Touch.h"
#include "engine/platform/jni/JavaHostListener.h"
#include "engine/platform/jni/JniStrings.h"

namespace {

// Turns engine input and host lifecycle events into text lines that a Java test can fetch.
// installRecorders connects the listeners, each callback appends one formatted line through
// record(), and takeEvents hands the collected lines to Java and leaves the list empty. The mutex
// guards the list, so events may be recorded on one thread and taken on another. Nothing is
// recorded until installRecorders has run.
std::mutex gEventsMutex;
std::vector<std::string> gEvents;

void record(std::string event) {
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEvents.push_back(std::move(event));
}

// Gives one line per phase with every touch in it, such as "moved 0@10,20 1@30,40". The casts cut
// fractions off, so 10.9 is written as 10.
std::string touchesText(const char* phase, const std::vector<engine::Touch*>& touches) {
    std::string text = phase;
    for (const engine::Touch* touch : touches) {
        engine::Vec2 p = touch->getLocationInView();
        text += engine::format(" %d@%d,%d", touch->getId(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    return text;
}

class RecordingHostListener : public engine::JavaHostListener {
public:
    void surfaceCreated(int w, int h) override {
        record(engine::format("surfaceCreated %dx%d", w, h));
    }
    void surfaceChanged(int w, int h) override {
        record(engine::format("surfaceChanged %dx%d", w, h));
    }
    void paused() override { record("paused"); }
    void resumed() override { record("resumed"); }
};

// The engine is given this object's address, so it lives at namespace scope rather than inside
// installRecorders.
RecordingHostListener gHostListener;

}  // namespace

extern "C" {

// Meant to be called once: each call creates and adds another set of listeners, and a second set
// would record the same input again.
JNIEXPORT void JNICALL Java_com_plexa2d_morvane_template_EngineProbe_installRecorders(JNIEnv*, jclass) {
    engine::setJavaHostListener(&gHostListener);
    auto& dispatcher = engine::EventDispatcher::instance();

    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<engine::Touch*>& t, engine::Event*) { record(touchesText("began", t)); };
    touches->onTouchesMoved = [](const std::vector<engine::Touch*>& t, engine::Event*) { record(touchesText("moved", t)); };
    touches->onTouchesEnded = [](const std::vector<engine::Touch*>& t, engine::Event*) { record(touchesText("ended", t)); };
    touches->onTouchesCancelled = [](const std::vector<engine::Touch*>& t, engine::Event*) {
        record(touchesText("cancelled", t));
    };
    dispatcher.addEventListenerWithFixedPriority(touches, 1);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](engine::KeyCode code, engine::Event*) {
        record(engine::format("keyPressed %d", static_cast<int>(code)));
    };
    keys->onKeyReleased = [](engine::KeyCode code, engine::Event*) {
        record(engine::format("keyReleased %d", static_cast<int>(code)));
    };
    dispatcher.addEventListenerWithFixedPriority(keys, 1);

    auto* acceleration = engine::EventListenerAcceleration::create();
    acceleration->onAcceleration = [](engine::Acceleration* a, engine::Event*) {
        record(engine::format("acceleration %.2f %.2f %.2f %.1f", a->x, a->y, a->z, a->timestamp));
    };
    dispatcher.addEventListenerWithFixedPriority(acceleration, 1);
    // Switched on after its listener is registered, so the first reading already has a recorder.
    engine::Accelerometer::instance().setEnabled(true);
}

JNIEXPORT jobjectArray JNICALL Java_com_plexa2d_morvane_template_EngineProbe_takeEvents(JNIEnv* env, jclass) {
    std::vector<std::string> events;
    {
        std::lock_guard<std::mutex> lock(gEventsMutex);
        // The swap takes the whole list and leaves an empty one, so an event is delivered once.
        // The Java calls come after the lock is released and do not hold up record().
        events.swap(gEvents);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(events.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    // A failed allocation leaves a Java exception pending, which is thrown when this returns.
    if (!array) return nullptr;
    for (size_t i = 0; i < events.size(); ++i) {
        jstring text = engine::stringToJava(env, events[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // Freed on each pass; otherwise local references would pile up with the number of events
        // until the native returns.
        env->DeleteLocalRef(text);
    }
    return array;
}

JNIEXPORT jfloatArray JNICALL Java_com_plexa2d_morvane_template_EngineProbe_frameSize(JNIEnv* env, jclass) {
    const engine::Size& size = engine::Director::instance().getFrameSize();
    // Width comes first, then height; the Java side has to read them in that order.
    jfloat values[2] = {size.width, size.height};
    jfloatArray array = env->NewFloatArray(2);
    if (array) env->SetFloatArrayRegion(array, 0, 2, values);
    return array;
}

JNIEXPORT jboolean JNICALL Java_com_plexa2d_morvane_template_EngineProbe_isAnimating(JNIEnv*, jclass) {
    return engine::Director::instance().isAnimating() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
