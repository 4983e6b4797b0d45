// The JVM integration test: a plain JVM stands in for the Android host, loads the native
// library and checks the round trip Java -> native -> engine bridge -> Java static method,
// on the main thread, on other Java threads and on a native thread. Exits non-zero on a
// failed check.
package org.morvane.jvmtest;

import com.plexa2d.morvane.template.BridgeProbe;
import com.plexa2d.morvane.template.NativeProbe;
import com.plexa2d.morvane.template.QXJni;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.atomic.AtomicInteger;

public final class JvmBridgeTest {
    private static final String HOST = "com/plexa2d/morvane/template/QXJni";
    private static final String PROBE = "com/plexa2d/morvane/template/BridgeProbe";
    private static final String STRING = "Ljava/lang/String;";

    private static int failures = 0;
    private static String currentTest = "";

    private JvmBridgeTest() {}

    static void check(boolean condition, String what) {
        if (!condition) {
            failures++;
            System.out.println("FAILED [" + currentTest + "] " + what);
        }
    }

    static void checkEqual(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    static Object call(char kind, String cls, String method, String signature, Object... args) {
        return NativeProbe.callBridge(kind, cls, method, signature, args);
    }

    static boolean logContains(String fragment) {
        for (String line : NativeProbe.logLines()) {
            if (line.contains(fragment)) return true;
        }
        return false;
    }

    static QXJni.Call lastHostCall() {
        List<QXJni.Call> calls = QXJni.calls();
        return calls.isEmpty() ? null : calls.get(calls.size() - 1);
    }

    // --- the host's bridge class -------------------------------------------------------------

    static void hostMethodsReceiveTheirArguments() {
        Object[][] table = {
            // kind, method, signature, args..., expected result
            {'V', "showMCAdStickee", "(ZI)V", new Object[] {true, 2}, null},
            {'V', "showInmobi", "(Z)V", new Object[] {true}, null},
            {'V', "loadAD", "()V", new Object[] {}, null},
            {'V', "showAD", "(Z)V", new Object[] {false}, null},
            {'V', "loadChartBoost", "()V", new Object[] {}, null},
            {'V', "loadRewardedVideo", "()V", new Object[] {}, null},
            {'V', "showNativeShareUI", "(" + STRING + STRING + ")V", new Object[] {"", "/tmp/shot.png"}, null},
            {'V', "showExitConfirmDlg", "()V", new Object[] {}, null},
            {'V', "showADInterstritial", "()V", new Object[] {}, null},
            {'V', "logFlurryEvent", "(" + STRING + ")V", new Object[] {"KM_HallScene"}, null},
            {'V', "logFlurryTimedEvent", "(" + STRING + ")V", new Object[] {"MiniGames"}, null},
            {'V', "setLocalNotification", "(I" + STRING + STRING + "I)V",
                new Object[] {2, "", "Your Daily Bonus is ready! Get it Now!", 90000}, null},
            {'V', "cancelLocalNotification", "(I)V", new Object[] {3}, null},
            {'Z', "isAppInstalled", "(" + STRING + ")Z", new Object[] {"com.example.installed"}, true},
            {'Z', "isAppInstalled", "(" + STRING + ")Z", new Object[] {"com.example.absent"}, false},
            {'Z', "isCacheRewardedVideo", "()Z", new Object[] {}, true},
            {'S', "getAppVersion", "()" + STRING, new Object[] {}, "2.4.1"},
            // A null Java string reads as empty text.
            {'S', "getAlbumPath", "()" + STRING, new Object[] {}, ""},
        };
        QXJni.setAppInstalled("com.example.installed", true);
        QXJni.rewardedVideoCached = true;
        QXJni.appVersion = "2.4.1";
        QXJni.albumPath = null;
        try {
            hostMethodsReceive(table);
        } finally {
            QXJni.appVersion = "1.0.0";
            QXJni.rewardedVideoCached = false;
        }
    }

    static void hostMethodsReceive(Object[][] table) {
        for (Object[] row : table) {
            QXJni.clearCalls();
            String method = (String) row[1];
            Object[] args = (Object[]) row[3];
            Object result = call((Character) row[0], HOST, method, (String) row[2], args);
            checkEqual(row[4], result, method + " result");
            List<QXJni.Call> calls = QXJni.calls();
            check(calls.size() == 1 && calls.get(0).is(method, args),
                  method + " should be called once with " + Arrays.toString(args) + ", saw " + calls);
        }
        QXJni.albumPath = "/sdcard/Pictures";
        checkEqual("/sdcard/Pictures", call('S', HOST, "getAlbumPath", "()" + STRING), "album path");
    }

    static void everyResultTypeComesBack() {
        BridgeProbe.clearCalls();
        checkEqual(5, call('I', PROBE, "add", "(II)I", 2, 3), "int result");
        checkEqual(-2147483648, call('I', PROBE, "add", "(II)I", 2147483647, 1), "int overflow wraps in Java");
        checkEqual(3.5f, call('F', PROBE, "half", "(I)F", 7), "float result");
        checkEqual(false, call('Z', PROBE, "not", "(Z)Z", true), "boolean result");
        checkEqual(true, call('Z', PROBE, "not", "(Z)Z", false), "boolean result");
        checkEqual("a b|-7|true", call('S', PROBE, "describe", "(" + STRING + "IZ)" + STRING, "a b", -7, true),
                   "mixed arguments in order");
        checkEqual(List.of("add", "add", "half", "not", "not", "describe"),
                   BridgeProbe.calls().stream().map(QXJni.Call::method).toList(), "calls in order");
        checkEqual("main", BridgeProbe.calls().get(0).thread(), "called on the calling thread");
    }

    // --- text ------------------------------------------------------------------------------

    static void anyTextRoundTrips() {
        String[] texts = {
            "",
            "plain",
            "caf\u00e9 \u4e2d\u6587 \u0645\u0631\u062d\u0628\u0627",
            "emoji \ud83d\ude00\ud83c\udf89 and \ud800\udc00 and \udbff\udfff",
            "nul\u0000inside\u0000",
            "\u0000",
            "\uffff\ufffe\ud7ff\ue000",
        };
        for (String text : texts) {
            BridgeProbe.clearCalls();
            Object back = call('S', PROBE, "echo", "(" + STRING + ")" + STRING, text);
            checkEqual(text, back, "echo of " + escape(text));
            List<QXJni.Call> calls = BridgeProbe.calls();
            check(calls.size() == 1 && calls.get(0).is("echo", text), "echo received " + calls);
            check(Arrays.equals(text.getBytes(StandardCharsets.UTF_8), NativeProbe.utf8Of(text)),
                  "standard UTF-8 (not modified UTF-8) for " + escape(text));
            checkEqual(text, NativeProbe.stringOfUtf8(text.getBytes(StandardCharsets.UTF_8)),
                       "string made from UTF-8 " + escape(text));
        }
        // Malformed input on either side becomes U+FFFD, never a crash or a wrong length.
        byte[] replacement = {(byte) 0xEF, (byte) 0xBF, (byte) 0xBD};
        check(Arrays.equals(concat("a".getBytes(), replacement), NativeProbe.utf8Of("a\ud83d")),
              "lone high surrogate reads as U+FFFD");
        check(Arrays.equals(concat(replacement, "z".getBytes()), NativeProbe.utf8Of("\ude00z")),
              "lone low surrogate reads as U+FFFD");
        checkEqual("a\ufffdb\ufffd\ufffdc\ufffd",
                   NativeProbe.stringOfUtf8(new byte[] {'a', (byte) 0x80, 'b', (byte) 0xC0, (byte) 0x80, 'c',
                                                        (byte) 0xF0, (byte) 0x9F, (byte) 0x98}),
                   "invalid UTF-8 bytes");
        check(NativeProbe.utf8Of(null).length == 0, "a null string reads as empty");
    }

    // --- failures ----------------------------------------------------------------------------

    static void failuresAnswerTheFallbackAndAreCleared() {
        NativeProbe.clearLog();
        checkEqual(false, call('Z', PROBE, "failing", "(I)Z", 7), "throwing boolean method");
        check(logContains("IllegalStateException: probe failure 7"), "the exception is logged");
        checkEqual("", call('S', PROBE, "failingString", "()" + STRING), "throwing String method");
        check(logContains("no text today"), "the String exception is logged");
        checkEqual(null, call('V', PROBE, "failingVoid", "()V"), "throwing void method");

        NativeProbe.clearLog();
        checkEqual(false, call('Z', HOST, "noSuchMethod", "()Z"), "missing method");
        check(logContains("QXJni.noSuchMethod()Z: static method not found"), "missing method logged");
        checkEqual(0, call('I', PROBE, "add", "(IZ)I", 1, true), "existing name, other signature");
        checkEqual(0, call('I', PROBE, "instanceMethod", "()I"), "instance method is not static");
        checkEqual("", call('S', "com/plexa2d/morvane/template/NoSuchClass", "x", "()" + STRING), "missing class");
        check(logContains("NoSuchClass.x()Ljava/lang/String;: class not found"), "missing class logged");
        checkEqual(0.0f, call('F', "com.plexa2d.morvane.template.BridgeProbe", "half", "(I)F", 1),
                   "dotted class path is not a class path");
        checkEqual(false, call('Z', PROBE, "not", "(Z)Z", 1), "argument of the wrong type");
        check(logContains("argument 1 is int"), "argument mismatch logged");

        // Nothing is left pending: the thread keeps working normally.
        checkEqual(9, call('I', PROBE, "add", "(II)I", 4, 5), "a call after the failures");
        BridgeProbe.clearCalls();
        checkEqual(false, NativeProbe.callBridgeOnNativeThread('Z', PROBE, "failing", "(I)Z", new Object[] {1}),
                   "throwing method on a native thread");
        checkEqual(1, BridgeProbe.calls().size(), "the throwing method ran once");
    }

    static void localReferencesAreReleased() {
        // Ten thousand calls inside one native frame, each making a class, a String argument
        // and a String result reference.
        Object last = NativeProbe.callBridgeRepeatedly(10000, 'S', PROBE, "describe",
                                                       "(" + STRING + "IZ)" + STRING, new Object[] {"x", 1, false});
        checkEqual("x|1|false", last, "last of many calls");
        last = NativeProbe.callBridgeRepeatedly(2000, 'Z', HOST, "noSuchMethod", "()Z", new Object[] {});
        checkEqual(false, last, "many missing-method calls");
        last = NativeProbe.callBridgeRepeatedly(2000, 'S', PROBE, "failingString", "()" + STRING, new Object[] {});
        checkEqual("", last, "many throwing calls");
    }

    // --- threads -----------------------------------------------------------------------------

    static void callsFromOtherJavaThreads() throws InterruptedException {
        BridgeProbe.clearCalls();
        final int threads = 8, callsPerThread = 200;
        AtomicInteger wrong = new AtomicInteger();
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread worker = new Thread(() -> {
                for (int i = 0; i < callsPerThread; i++) {
                    if (!Objects.equals(id * 1000 + i, call('I', PROBE, "add", "(II)I", id * 1000, i))) wrong.incrementAndGet();
                    String text = "t" + id + "\ud83d\ude00" + i;
                    if (!text.equals(call('S', PROBE, "echo", "(" + STRING + ")" + STRING, text))) wrong.incrementAndGet();
                }
            }, "java-worker-" + t);
            workers.add(worker);
            worker.start();
        }
        for (Thread worker : workers) worker.join();
        checkEqual(0, wrong.get(), "wrong answers on worker threads");
        List<QXJni.Call> calls = BridgeProbe.calls();
        checkEqual(threads * callsPerThread * 2, calls.size(), "calls recorded");
        for (int t = 0; t < threads; t++) {
            final String name = "java-worker-" + t;
            checkEqual(callsPerThread * 2L, calls.stream().filter(c -> c.thread().equals(name)).count(),
                       "calls made on " + name);
        }
    }

    static void callsFromANativeThreadAttachAndDetach() {
        for (int round = 0; round < 20; round++) {
            Object name = NativeProbe.callBridgeOnNativeThread('S', PROBE, "threadName", "()" + STRING, new Object[] {});
            checkEqual("engine-native", name, "native thread attached under its name");
        }
        QXJni.clearCalls();
        NativeProbe.callBridgeOnNativeThread('V', HOST, "setLocalNotification", "(I" + STRING + STRING + "I)V",
                                             new Object[] {1, "", "\ud83c\udf81 bonus", 3600});
        QXJni.Call call = lastHostCall();
        check(call != null && call.is("setLocalNotification", 1, "", "\ud83c\udf81 bonus", 3600),
              "host call from a native thread: " + call);
        check(call != null && call.thread().equals("engine-native"), "made on the native thread");
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            check(!thread.getName().equals("engine-native"), "the native thread was detached");
        }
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

    public static void main(String[] args) {
        String library = System.getProperty("morvane.library", "jvm_test_natives");
        System.loadLibrary(library);
        NativeProbe.clearLog();

        run("hostMethodsReceiveTheirArguments", JvmBridgeTest::hostMethodsReceiveTheirArguments);
        run("everyResultTypeComesBack", JvmBridgeTest::everyResultTypeComesBack);
        run("anyTextRoundTrips", JvmBridgeTest::anyTextRoundTrips);
        run("failuresAnswerTheFallbackAndAreCleared", JvmBridgeTest::failuresAnswerTheFallbackAndAreCleared);
        run("localReferencesAreReleased", JvmBridgeTest::localReferencesAreReleased);
        run("callsFromOtherJavaThreads", JvmBridgeTest::callsFromOtherJavaThreads);
        run("callsFromANativeThreadAttachAndDetach", JvmBridgeTest::callsFromANativeThreadAttachAndDetach);
        EngineDriverTest.runAll(JvmBridgeTest::run);

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("JVM bridge test passed");
    }

    static String escape(String text) {
        StringBuilder out = new StringBuilder();
        for (char c : text.toCharArray()) {
            if (c >= 0x20 && c < 0x7f) out.append(c); else out.append(String.format("\\u%04x", (int) c));
        }
        return out.toString();
    }

    static byte[] concat(byte[] a, byte[] b) {
        byte[] out = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }
}
