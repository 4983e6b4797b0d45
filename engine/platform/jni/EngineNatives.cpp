// The natives of org.morvane.engine.EngineNative, through which a Java host drives the
// engine: surface, frames, background and foreground, touches, keys and the accelerometer.
#include <jni.h>

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/jni/JavaHostListener.h"
#include "engine/scheduler/MainThreadQueue.h"

namespace {

using engine::TouchInput;

// Android's key codes for the keys the engine knows.
constexpr jint kAndroidKeyBack = 4;
// Adding a key takes a constant here and a case in engineKeyCode; a key without a case is reported
// to Java as not handled.
constexpr jint kAndroidKeyMenu = 82;

// Leaves `code` unset when it answers false, so callers must return before reading it. For example
// 82 gives Menu and true, while 24 falls to the default and gives false.
bool engineKeyCode(jint androidKey, engine::KeyCode& code) {
    switch (androidKey) {
        case kAndroidKeyBack: code = engine::KeyCode::Back; return true;
        case kAndroidKeyMenu: code = engine::KeyCode::Menu; return true;
        default: return false;
    }
}

// Copies parallel id and coordinate arrays; empty (logged) when they are null or their
// lengths differ.
std::vector<TouchInput> readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    // JNI does not check references for null, so this test has to come before the GetArrayLength
    // calls below.
    if (!ids || !xs || !ys) {
        engine::logWarning("EngineNative: touches with a null array are dropped");
        return {};
    }
    // The id array sets the count and both coordinate arrays must match it, because the region
    // copies below read `count` elements from each. Three ids with two x values drop the whole
    // batch rather than deliver a partial one.
    const jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
        engine::logWarning("EngineNative: touch arrays of different lengths are dropped");
        return {};
    }
    // The region calls copy into these buffers, so no Java array stays pinned and there is nothing
    // to release on any return path.
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count)), yValues(static_cast<size_t>(count));
    if (count > 0) {
        env->GetIntArrayRegion(ids, 0, count, idValues.data());
        env->GetFloatArrayRegion(xs, 0, count, xValues.data());
        env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    }
    // Index i in all three arrays describes one touch: ids {7, 9}, xs {10, 30}, ys {20, 40} become
    // touch 7 at (10, 20) and touch 9 at (30, 40).
    std::vector<TouchInput> touches(static_cast<size_t>(count));
    for (size_t i = 0; i < touches.size(); ++i) {
        touches[i].id = idValues[i];
        touches[i].location = engine::Vec2(xValues[i], yValues[i]);
    }
    return touches;
}

// Input may arrive on the host's UI thread; it reaches the listeners on the main thread at
// the start of the next frame, in arrival order.
template <class Function>
void onMainThread(Function&& function) {
    // The function runs after the native call has returned, so it must own what it uses. Callers
    // capture by value and never capture a JNIEnv or a Java reference, which are valid only during
    // the call.
    engine::MainThreadQueue::instance().post(std::forward<Function>(function));
}

}  // namespace

extern "C" {

// Unlike input, surface changes are not queued: the frame size is set on the calling thread before
// this returns. The director goes first, so a listener that reads the frame size from it during
// surfaceCreated finds the new one.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeSurfaceCreated(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    engine::Director::instance().setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (auto* listener = engine::javaHostListener()) listener->surfaceCreated(width, height);
}

// Takes the same steps as nativeSurfaceCreated but reports surfaceChanged, so a listener can tell
// a resize from a surface that has just come into being.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    engine::Director::instance().setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (auto* listener = engine::javaHostListener()) listener->surfaceChanged(width, height);
}

// One frame of the frame interval: frames are fixed steps, as in the tests.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeDrawFrame(JNIEnv*, jclass) {
    engine::Director& director = engine::Director::instance();
    director.step(static_cast<float>(director.getAnimationInterval()));
}

// The animation is stopped before the listener is told, so paused() runs with the frame loop
// already halted. No listener being installed is normal and skips only the report.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativePause(JNIEnv*, jclass) {
    engine::Director::instance().stopAnimation();
    if (auto* listener = engine::javaHostListener()) listener->paused();
}

// Mirror of nativePause: the animation is running again by the time resumed() is called.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeResume(JNIEnv*, jclass) {
    engine::Director::instance().startAnimation();
    if (auto* listener = engine::javaHostListener()) listener->resumed();
}

// A single touch is wrapped in a one-element list because the dispatcher takes lists. The lambda
// holds its own copy, which outlives this call.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeTouchBegin(JNIEnv*, jclass,
                                                                           jint id, jfloat x,
                                                                           jfloat y) {
    std::vector<TouchInput> touches{TouchInput{id, engine::Vec2(x, y)}};
    onMainThread([touches] { engine::EventDispatcher::instance().dispatchTouchesBegan(touches); });
}

// Goes through the same queue as nativeTouchBegin, so an end posted after its begin is also
// dispatched after it, even when both fall within one frame.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeTouchEnd(JNIEnv*, jclass,
                                                                         jint id, jfloat x,
                                                                         jfloat y) {
    std::vector<TouchInput> touches{TouchInput{id, engine::Vec2(x, y)}};
    onMainThread([touches] { engine::EventDispatcher::instance().dispatchTouchesEnded(touches); });
}

// The arrays are read here and not in the lambda, since `env` and the array references belong to
// this call and this thread.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeTouchesMove(JNIEnv* env, jclass,
                                                                            jintArray ids,
                                                                            jfloatArray xs,
                                                                            jfloatArray ys) {
    std::vector<TouchInput> touches = readTouches(env, ids, xs, ys);
    // Empty means either zero touches or arrays that readTouches refused; in both cases nothing is
    // posted, so listeners do not get an empty move.
    if (touches.empty()) return;
    onMainThread([touches] { engine::EventDispatcher::instance().dispatchTouchesMoved(touches); });
}

// Cancels carry ids and positions like moves and follow the same path, so they stay in order with
// the begins and moves already queued.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    std::vector<TouchInput> touches = readTouches(env, ids, xs, ys);
    if (touches.empty()) return;
    onMainThread(
        [touches] { engine::EventDispatcher::instance().dispatchTouchesCancelled(touches); });
}

// The answer says only whether the engine knows the key. It is given before any listener has seen
// the event, so it cannot reflect what a listener does with it.
JNIEXPORT jboolean JNICALL Java_org_morvane_engine_EngineNative_nativeKeyDown(JNIEnv*, jclass,
                                                                            jint keyCode) {
    engine::KeyCode code;
    if (!engineKeyCode(keyCode, code)) return JNI_FALSE;
    onMainThread([code] { engine::EventDispatcher::instance().dispatchKey(code, true); });
    return JNI_TRUE;
}

// Uses the same key table as nativeKeyDown, so Java gets the same answer for the press and the
// release of a key.
JNIEXPORT jboolean JNICALL Java_org_morvane_engine_EngineNative_nativeKeyUp(JNIEnv*, jclass,
                                                                          jint keyCode) {
    engine::KeyCode code;
    if (!engineKeyCode(keyCode, code)) return JNI_FALSE;
    onMainThread([code] { engine::EventDispatcher::instance().dispatchKey(code, false); });
    return JNI_TRUE;
}

// The values are passed on as they arrive, with no scaling or axis change; the reading is copied
// into the queued function and delivered with the next frame.
JNIEXPORT void JNICALL Java_org_morvane_engine_EngineNative_nativeAcceleration(
    JNIEnv*, jclass, jfloat x, jfloat y, jfloat z, jdouble timestamp) {
    engine::Acceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = timestamp;
    onMainThread([reading] { engine::Accelerometer::instance().deliver(reading); });
}

}  // extern "C"
