// Natives of the JVM test library: calls into the engine's Java bridge and its string
// conversion, so a test can go Java -> native -> bridge -> Java and back.
package com.plexa2d.morvane.template;

public final class NativeProbe {
    private NativeProbe() {}

    // kind: 'V', 'Z', 'I', 'F' or 'S'; args are Boolean, Integer or String. Answers the
    // boxed result, null for void.
    public static native Object callBridge(char kind, String classPath, String method,
                                           String signature, Object[] args);
    // The same, made from a native thread the library starts and joins.
    public static native Object callBridgeOnNativeThread(char kind, String classPath, String method,
                                                         String signature, Object[] args);
    // The same call `times` times inside one native call; answers the last result.
    public static native Object callBridgeRepeatedly(int times, char kind, String classPath,
                                                     String method, String signature, Object[] args);
    // The UTF-8 the native side reads from a Java string, and a Java string made from bytes.
    public static native byte[] utf8Of(String text);
    public static native String stringOfUtf8(byte[] utf8);
    // The engine's log lines since the last clearLog.
    public static native void clearLog();
    public static native String[] logLines();
    // Posts a counter increment to the engine's main-thread queue.
    public static native void postMainThreadWork();
    public static native int mainThreadWorkDone();
}
