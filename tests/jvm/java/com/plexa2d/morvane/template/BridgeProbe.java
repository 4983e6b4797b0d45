// Static methods for the bridge to call beside the host's own: echoes, every result type,
// a null String, a method that throws; each call recorded with its thread.
package com.plexa2d.morvane.template;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public final class BridgeProbe {
    private BridgeProbe() {}

    private static final List<QXJni.Call> calls = new ArrayList<>();

    public static List<QXJni.Call> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    public static void clearCalls() {
        synchronized (calls) {
            calls.clear();
        }
    }

    private static void record(String method, Object... args) {
        QXJni.Call call = new QXJni.Call(method, Arrays.asList(args), Thread.currentThread().getName());
        synchronized (calls) {
            calls.add(call);
        }
    }

    public static String echo(String text) {
        record("echo", text);
        return text;
    }

    public static String describe(String text, int number, boolean flag) {
        record("describe", text, number, flag);
        return text + "|" + number + "|" + flag;
    }

    public static int add(int a, int b) {
        record("add", a, b);
        return a + b;
    }

    public static float half(int a) {
        record("half", a);
        return a / 2.0f;
    }

    public static boolean not(boolean b) {
        record("not", b);
        return !b;
    }

    public static String nullString() {
        record("nullString");
        return null;
    }

    public static String threadName() {
        record("threadName");
        return Thread.currentThread().getName();
    }

    public static boolean failing(int code) {
        record("failing", code);
        throw new IllegalStateException("probe failure " + code);
    }

    public static String failingString() {
        record("failingString");
        throw new UnsupportedOperationException("no text today");
    }

    public static void failingVoid() {
        record("failingVoid");
        throw new RuntimeException("void failure");
    }

    // An instance method: a static lookup must not find it.
    public int instanceMethod() {
        return 1;
    }
}
