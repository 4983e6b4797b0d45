// Every native of the host's two classes (the configuration and the share service) called
// from 8 Java threads at once, a few hundred thousand calls in all, while the main thread
// draws frames; the coins the videos credited must come out exact. Exits non-zero on a
// failed check.
package org.morvane.jvmtest;

import com.plexa2d.morvane.template.AppConfig;
import com.plexa2d.morvane.template.PubShareService;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;

import org.morvane.engine.EngineNative;

public final class JvmNativesStressTest {
    static final int THREADS = 8;
    static final int ROUNDS = 1600;  // a multiple of VIDEO_EVERY
    // Natives called in each round: 13 of the configuration class, 8 of the share service,
    // and its 2 video natives every VIDEO_EVERY rounds (each credit is written to disk).
    static final int NATIVES_PER_ROUND = 21;
    static final int VIDEO_EVERY = 8;
    static final int COINS_PER_VIDEO = 50;

    private JvmNativesStressTest() {}

    static long storedCoins(Path writable) throws IOException {
        Path file = writable.resolve("settings.txt");
        if (!Files.exists(file)) return 0;
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String[] fields = line.split("\t", -1);
            if (fields.length == 3 && fields[1].equals("My_Coins")) return Long.parseLong(fields[2]);
        }
        return 0;
    }

    // The game writes its settings on a background writer: the balance on disk once it holds
    // `wanted`, or once it has not changed for 200 ms (`wanted` < 0), at most 20 s.
    static long settledCoins(Path writable, long wanted) throws IOException, InterruptedException {
        long value = storedCoins(writable);
        long deadline = System.nanoTime() + 20_000_000_000L;
        long quietSince = System.nanoTime();
        while (value != wanted && System.nanoTime() < deadline
               && (wanted >= 0 || System.nanoTime() - quietSince < 200_000_000L)) {
            Thread.sleep(10);
            long now = storedCoins(writable);
            if (now != value) {
                value = now;
                quietSince = System.nanoTime();
            }
        }
        return value;
    }

    static void checkRate(float rate, String what) {
        if (!(rate >= 0.0f && rate <= 1.0f)) throw new IllegalStateException(what + " out of [0, 1]: " + rate);
    }

    // One round: every native once, answers checked for what the host may rely on.
    static void round(int thread, int round, Path writable, AtomicLong videos) {
        AppConfig.getIsStickee();
        AppConfig.getIsFriendGame();
        checkRate(AppConfig.getFriendGameRate(), "friendGameRate");
        AppConfig.getIsMoreGame();
        checkRate(AppConfig.getShowCBRateMiniGame(), "showCBRateMiniGame");
        checkRate(AppConfig.getShowCBRateGame(), "showCBRateGame");
        if (!(AppConfig.getHBannerShowTime() >= 0.0f)) throw new IllegalStateException("negative banner time");
        if (AppConfig.getCustomCBDataTheId() < -1) throw new IllegalStateException("entry id below -1");
        if (AppConfig.getCustomCBDataName() == null || AppConfig.getCustomCBDataBundleId() == null
            || AppConfig.getCustomCBDataStoreURL() == null || AppConfig.getCustomCBDataLocalImagePath() == null)
            throw new IllegalStateException("a text native answered null");
        AppConfig.setCurrentCustomCBShowed();

        if (round % VIDEO_EVERY == thread % VIDEO_EVERY) {
            PubShareService.didCompleteVideo();
            PubShareService.onUnityAdsVideoCompleted();
            videos.addAndGet(2);
        }
        PubShareService.showWarnVideo();
        PubShareService.removeWarnVideo();
        PubShareService.didReceiveRewardResponse(round % 2 == 0, "https://icons/" + thread + ".png",
                                                 "App \u00e9\ud83d\ude00 " + thread, "market://" + thread,
                                                 "id" + round, "/local/" + thread);
        PubShareService.didFailToReceiveRewardResponse();
        PubShareService.setWritablePaht(writable.toString());
        PubShareService.pictureDidSave(round % 2);
        PubShareService.changeTotalMoney(round);
        PubShareService.endDirector();
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary(System.getProperty("morvane.library", "morvane_game"));
        Path base = Files.createTempDirectory("morvane-natives-stress");
        Path writable = base.resolve("data");
        PubShareService.setWritablePaht(writable.toString());
        EngineNative.nativeSurfaceCreated(720, 1280);
        for (int i = 0; i < 5; i++) EngineNative.nativeDrawFrame();
        long before = settledCoins(writable, -1);

        AtomicLong videos = new AtomicLong();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        CountDownLatch ready = new CountDownLatch(THREADS);
        CountDownLatch go = new CountDownLatch(1);
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            Thread worker = new Thread(() -> {
                try {
                    ready.countDown();
                    go.await();
                    for (int r = 0; r < ROUNDS; r++) round(id, r, writable, videos);
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "host-stress-" + t);
            workers.add(worker);
            worker.start();
        }
        ready.await();
        long started = System.nanoTime();
        go.countDown();
        // The main loop keeps drawing while the host's threads report.
        boolean alive = true;
        while (alive) {
            EngineNative.nativeDrawFrame();
            alive = false;
            for (Thread worker : workers) alive |= worker.isAlive();
        }
        for (Thread worker : workers) worker.join();
        long millis = (System.nanoTime() - started) / 1_000_000;
        for (int i = 0; i < 3; i++) EngineNative.nativeDrawFrame();

        int failures = 0;
        if (failure.get() != null) {
            failures++;
            System.out.println("FAILED a native call threw or answered wrongly: " + failure.get());
            failure.get().printStackTrace(System.out);
        }
        long expectedVideos = (long) THREADS * (ROUNDS / VIDEO_EVERY) * 2;
        if (videos.get() != expectedVideos) {
            failures++;
            System.out.println("FAILED " + videos.get() + " videos reported, expected " + expectedVideos);
        }
        long credited = settledCoins(writable, before + expectedVideos * COINS_PER_VIDEO) - before;
        if (credited != expectedVideos * COINS_PER_VIDEO) {
            failures++;
            System.out.println("FAILED " + credited + " coins credited, expected " + expectedVideos * COINS_PER_VIDEO);
        }
        long calls = (long) THREADS * ROUNDS * NATIVES_PER_ROUND + videos.get();
        System.out.println(calls + " native calls from " + THREADS + " threads in " + millis + " ms; "
                           + credited + " coins credited for " + videos.get() + " videos");
        try (var paths = Files.walk(base)) {
            paths.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        if (failures > 0) System.exit(1);
        System.out.println("JVM natives stress test passed");
    }
}
