// Drives the engine through its Java counterpart the way a Java host would (surface, frames,
// background, input) and checks what reaches the engine.
package org.morvane.jvmtest;

import static org.morvane.jvmtest.JvmBridgeTest.check;
import static org.morvane.jvmtest.JvmBridgeTest.checkEqual;

import com.plexa2d.morvane.template.EngineProbe;
import com.plexa2d.morvane.template.NativeProbe;

import java.util.Arrays;
import java.util.List;
import java.util.function.BiConsumer;

import org.morvane.engine.EngineNative;

final class EngineDriverTest {
    private EngineDriverTest() {}

    static List<String> events() {
        return Arrays.asList(EngineProbe.takeEvents());
    }

    private static boolean surfaceMade = false;

    // Whichever case runs first installs the recorders and makes the surface, so a case that
    // fails leaves the next one the same engine; each case starts with no events pending.
    static void engineReady() {
        if (!surfaceMade) {
            surfaceMade = true;
            EngineProbe.installRecorders();
            EngineNative.nativeSurfaceCreated(720, 1280);
        }
        events();
    }

    static void surfaceAndFrames() {
        surfaceMade = true;
        EngineProbe.installRecorders();
        EngineNative.nativeSurfaceCreated(720, 1280);
        check(Arrays.equals(new float[] {720, 1280}, EngineProbe.frameSize()), "frame size after creation");
        EngineNative.nativeSurfaceChanged(1080, 1920);
        check(Arrays.equals(new float[] {1080, 1920}, EngineProbe.frameSize()), "frame size after a change");
        checkEqual(List.of("surfaceCreated 720x1280", "surfaceChanged 1080x1920"), events(), "host listener");

        int before = NativeProbe.mainThreadWorkDone();
        NativeProbe.postMainThreadWork();
        checkEqual(before, NativeProbe.mainThreadWorkDone(), "queued work waits for a frame");
        EngineNative.nativeDrawFrame();
        checkEqual(before + 1, NativeProbe.mainThreadWorkDone(), "a frame runs queued work");
        for (int i = 0; i < 10; i++) EngineNative.nativeDrawFrame();
        checkEqual(before + 1, NativeProbe.mainThreadWorkDone(), "queued work runs once");
    }

    static void backgroundAndForeground() {
        engineReady();
        EngineNative.nativePause();
        checkEqual(false, EngineProbe.isAnimating(), "drawing stopped in the background");
        int before = NativeProbe.mainThreadWorkDone();
        NativeProbe.postMainThreadWork();
        EngineNative.nativeDrawFrame();
        checkEqual(before + 1, NativeProbe.mainThreadWorkDone(), "frames still run updates in the background");
        EngineNative.nativeResume();
        checkEqual(true, EngineProbe.isAnimating(), "drawing restarted");
        checkEqual(List.of("paused", "resumed"), events(), "host listener");
    }

    static void inputArrivesAtTheNextFrame() {
        engineReady();
        EngineNative.nativeTouchBegin(1, 100, 200);
        EngineNative.nativeTouchBegin(2, 300, 400);
        EngineNative.nativeTouchesMove(new int[] {1, 2}, new float[] {110, 310}, new float[] {210, 410});
        EngineNative.nativeTouchEnd(1, 120, 220);
        EngineNative.nativeTouchesCancel(new int[] {2}, new float[] {320}, new float[] {420});
        checkEqual(true, EngineNative.nativeKeyDown(4), "back key taken");
        checkEqual(true, EngineNative.nativeKeyUp(4), "back key taken");
        checkEqual(false, EngineNative.nativeKeyDown(24), "volume key left to the host");
        EngineNative.nativeAcceleration(0.5f, -0.25f, -1f, 12.5);
        checkEqual(List.of(), events(), "nothing before the frame");
        EngineNative.nativeDrawFrame();
        checkEqual(List.of("began 1@100,200", "began 2@300,400", "moved 1@110,210 2@310,410", "ended 1@120,220",
                           "cancelled 2@320,420", "keyPressed 6", "keyReleased 6",
                           "acceleration 0.50 -0.25 -1.00 12.5"),
                   events(), "input in arrival order");

        NativeProbe.clearLog();
        EngineNative.nativeTouchesMove(new int[] {1, 2}, new float[] {1}, new float[] {1, 2});
        EngineNative.nativeTouchesCancel(null, null, null);
        EngineNative.nativeDrawFrame();
        checkEqual(List.of(), events(), "malformed touch arrays are dropped");
        check(Arrays.stream(NativeProbe.logLines()).anyMatch(l -> l.contains("different lengths")), "and logged");
    }

    static void inputFromAnotherThread() throws InterruptedException {
        engineReady();
        Thread ui = new Thread(() -> {
            for (int i = 0; i < 50; i++) {
                EngineNative.nativeTouchBegin(i, i, i);
                EngineNative.nativeTouchEnd(i, i, i);
            }
        }, "host-ui");
        ui.start();
        // Frames keep running while the other thread reports input.
        while (ui.isAlive()) EngineNative.nativeDrawFrame();
        ui.join();
        EngineNative.nativeDrawFrame();
        List<String> seen = events();
        checkEqual(100, seen.size(), "every touch arrived");
        for (int i = 0; i < 50 && seen.size() == 100; i++) {
            checkEqual("began " + i + "@" + i + "," + i, seen.get(2 * i), "order");
            checkEqual("ended " + i + "@" + i + "," + i, seen.get(2 * i + 1), "order");
        }
    }

    static void runAll(BiConsumer<String, JvmBridgeTest.Case> run) {
        run.accept("surfaceAndFrames", EngineDriverTest::surfaceAndFrames);
        run.accept("backgroundAndForeground", EngineDriverTest::backgroundAndForeground);
        run.accept("inputArrivesAtTheNextFrame", EngineDriverTest::inputArrivesAtTheNextFrame);
        run.accept("inputFromAnotherThread", EngineDriverTest::inputFromAnotherThread);
    }
}
