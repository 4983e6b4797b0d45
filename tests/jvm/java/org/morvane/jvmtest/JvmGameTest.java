// The game library in a plain JVM standing in for the Android host: the share service's
// natives from the main thread and from other Java threads, the game started by the
// engine's surface report while a host method throws, and frames driven through the
// engine's Java counterpart. Exits non-zero on a failed check.
package org.morvane.jvmtest;

import com.plexa2d.morvane.template.PubShareService;
import com.plexa2d.morvane.template.QXJni;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.atomic.AtomicBoolean;

import org.morvane.engine.EngineNative;

public final class JvmGameTest {
    private static int failures = 0;
    private static String currentTest = "";
    // The writable folder the host hands the game, named beyond ASCII as a user's folder may
    // be; the settings file lands in it.
    private static final String WRITABLE_NAME = "\ud83d\udcf7 fotos \u4e2d \u00e9\ud83c\udf89";
    private static Path tempRoot;
    private static Path writableDir;
    private static boolean gameStarted = false;

    private JvmGameTest() {}

    static void check(boolean condition, String what) {
        if (!condition) {
            failures++;
            System.out.println("FAILED [" + currentTest + "] " + what);
        }
    }

    static void checkEqual(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    // The value of `key` in the settings file the game flushed, or null when absent.
    static String storedSetting(String key) throws IOException {
        Path file = writableDir.resolve("settings.txt");
        if (!Files.exists(file)) return null;
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String[] fields = line.split("\t", -1);
            if (fields.length == 3 && fields[1].equals(key)) return fields[2];
        }
        return null;
    }

    static int coinsInFile() throws IOException {
        String value = storedSetting("My_Coins");
        return value == null ? 0 : Integer.parseInt(value);
    }

    static void pause(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // The game saves on a background writer: waits (up to 10 s, for a loaded machine) until
    // the file holds `expected` coins, then a little longer, so a second payout that should
    // not happen has its chance to land too.
    static int storedCoinsOnceSaved(int expected) throws IOException {
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (coinsInFile() != expected && System.nanoTime() < deadline) pause(10);
        pause(300);
        return coinsInFile();
    }

    // What is saved now, once no write is under way (a write takes milliseconds).
    static int storedCoins() throws IOException {
        pause(300);
        return coinsInFile();
    }

    static void frames(int count) {
        for (int i = 0; i < count; i++) EngineNative.nativeDrawFrame();
    }

    // Whichever case runs first hands the game its folder (before anything is saved) or starts
    // it, so a case that fails leaves the next one the same game.
    static Path writableDir() throws IOException {
        if (writableDir == null) {
            tempRoot = Files.createTempDirectory("morvane-game-jvm");
            Path dir;
            try {
                dir = tempRoot.resolve(WRITABLE_NAME);
            } catch (InvalidPathException e) {
                // This JVM cannot name the folder; the folder case reports it, the rest go on.
                dir = tempRoot.resolve("writable");
            }
            PubShareService.setWritablePaht(dir.toString());
            writableDir = dir;
        }
        return writableDir;
    }

    static void gameRunning() throws IOException {
        writableDir();
        if (!gameStarted) {
            gameStarted = true;
            EngineNative.nativeSurfaceCreated(720, 1280);
            frames(30);
        }
    }

    static List<String> methods(List<QXJni.Call> calls) {
        List<String> names = new ArrayList<>();
        for (QXJni.Call call : calls) names.add(call.method());
        return names;
    }

    // --- the writable folder -----------------------------------------------------------------

    static void writablePathTakesAnyUtf8() throws IOException {
        checkEqual("UTF-8", System.getProperty("sun.jnu.encoding"),
                   "the JVM names files in UTF-8 (the harness runs it under LC_ALL=C.UTF-8)");
        Path dir = writableDir();
        checkEqual(WRITABLE_NAME, dir.getFileName().toString(), "the folder keeps its name");
        check(Files.isDirectory(dir), "the game made the folder " + dir);
        // A null path is the host's error: the folder stays (the settings below land in it).
        PubShareService.setWritablePaht(null);
        PubShareService.setWritablePaht("");
    }

    // --- start-up inside the host ------------------------------------------------------------

    static void startUpSurvivesAThrowingHostMethod() throws IOException {
        writableDir();
        gameStarted = true;
        QXJni.clearCalls();
        QXJni.appVersionFailure = new IllegalStateException("the host has no version today");
        try {
            EngineNative.nativeSurfaceCreated(720, 1280);
        } finally {
            QXJni.appVersionFailure = null;
        }
        List<String> seen = methods(QXJni.calls());
        check(seen.size() >= 3 && seen.get(0).equals("loadAD") && seen.get(1).equals("getAppVersion"),
              "start-up asks for the banner, then the version: " + seen);
        // The exception was cleared: the calls after it reached the host.
        boolean reminders = false;
        for (QXJni.Call call : QXJni.calls()) {
            if (call.is("setLocalNotification", 1, "", "Your Daily Bonus is ready! Get it Now!", 3600)) reminders = true;
        }
        check(reminders, "the first-launch reminders follow the failed call: " + seen);
        for (QXJni.Call call : QXJni.calls()) checkEqual("main", call.thread(), call.method() + " on the main thread");
        checkEqual("1", storedSetting("App_first_launch"), "first launch stored in the host's folder");

        frames(30);
        QXJni.clearCalls();
        EngineNative.nativeSurfaceCreated(720, 1280);
        checkEqual(List.of(), methods(QXJni.calls()), "a second surface does not start the game again");
    }

    // --- rewarded videos ---------------------------------------------------------------------

    static void videosArePaidOnTheNextFrame() throws IOException {
        gameRunning();
        frames(1);
        int before = storedCoins();
        PubShareService.didCompleteVideo();
        PubShareService.onUnityAdsVideoCompleted();
        checkEqual(before, storedCoins(), "nothing paid before the frame");
        EngineNative.nativeDrawFrame();
        checkEqual(before + 100, storedCoinsOnceSaved(before + 100), "two videos in one frame pay twice");
        frames(10);
        checkEqual(before + 100, storedCoinsOnceSaved(before + 100), "each video pays once");
    }

    static void videosFromOtherJavaThreads() throws Exception {
        gameRunning();
        frames(1);
        int before = storedCoins();
        final int threads = 4, callsPerThread = 5;
        List<Thread> workers = new ArrayList<>();
        AtomicBoolean failed = new AtomicBoolean();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread worker = new Thread(() -> {
                try {
                    for (int i = 0; i < callsPerThread; i++) {
                        if ((id + i) % 2 == 0) PubShareService.didCompleteVideo();
                        else PubShareService.onUnityAdsVideoCompleted();
                        PubShareService.showWarnVideo();
                        PubShareService.removeWarnVideo();
                        PubShareService.didReceiveRewardResponse(true, "http://icons/" + id + ".png",
                                                                 "App \ud83d\ude00 " + id, "http://store/" + id,
                                                                 "id" + id, "/local/" + id);
                        PubShareService.didFailToReceiveRewardResponse();
                    }
                } catch (Throwable e) {
                    failed.set(true);
                }
            }, "host-worker-" + t);
            workers.add(worker);
            worker.start();
        }
        // The main loop keeps running while the host reports.
        boolean alive = true;
        while (alive) {
            EngineNative.nativeDrawFrame();
            alive = false;
            for (Thread worker : workers) alive |= worker.isAlive();
        }
        for (Thread worker : workers) worker.join();
        EngineNative.nativeDrawFrame();
        check(!failed.get(), "no native threw on a worker thread");
        checkEqual(before + threads * callsPerThread * 50, storedCoinsOnceSaved(before + threads * callsPerThread * 50),
                   "every video from every thread paid once");
    }

    // --- bad and odd arguments ---------------------------------------------------------------

    static void nullAndUnusualTexts() throws IOException {
        gameRunning();
        PubShareService.didReceiveRewardResponse(true, null, null, null, null, null);
        PubShareService.didReceiveRewardResponse(false, "http://x/\ud83d\ude00.png", "\u540d\u524d \ud83c\udf89",
                                                 null, "nul\u0000inside", "\ud83d");
        PubShareService.didFailToReceiveRewardResponse();
        PubShareService.pictureDidSave(1);
        PubShareService.changeTotalMoney(-5);
        PubShareService.endDirector();
        PubShareService.showWarnVideo();
        PubShareService.showWarnVideo();
        frames(2);
    }

    static void backgroundAndReturn() throws IOException {
        gameRunning();
        int before = storedCoins();
        EngineNative.nativePause();
        PubShareService.didCompleteVideo();
        frames(2);
        checkEqual(before + 50, storedCoinsOnceSaved(before + 50), "a video watched in the background still pays");
        EngineNative.nativeResume();
        frames(60);
    }

    // --- driver ------------------------------------------------------------------------------

    interface Case {
        void run() throws Exception;
    }

    static void run(String name, Case test) {
        currentTest = name;
        try {
            test.run();
        } catch (Throwable t) {
            failures++;
            System.out.println("FAILED [" + name + "] threw " + t);
            t.printStackTrace(System.out);
        }
    }

    static void removeTree(Path root) {
        if (root == null) return;
        try (var paths = Files.walk(root)) {
            paths.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            System.out.println("could not remove " + root + ": " + e);
        }
    }

    public static void main(String[] args) {
        System.loadLibrary(System.getProperty("morvane.library", "morvane_game"));

        // The folder's case first, then the start-up's: they check what happens first.
        run("writablePathTakesAnyUtf8", JvmGameTest::writablePathTakesAnyUtf8);
        run("startUpSurvivesAThrowingHostMethod", JvmGameTest::startUpSurvivesAThrowingHostMethod);
        run("videosArePaidOnTheNextFrame", JvmGameTest::videosArePaidOnTheNextFrame);
        run("videosFromOtherJavaThreads", JvmGameTest::videosFromOtherJavaThreads);
        run("nullAndUnusualTexts", JvmGameTest::nullAndUnusualTexts);
        run("backgroundAndReturn", JvmGameTest::backgroundAndReturn);
        removeTree(tempRoot);

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("JVM game test passed");
    }
}
