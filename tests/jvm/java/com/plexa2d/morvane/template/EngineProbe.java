// Natives of the JVM test library that watch the engine while a Java host drives it.
package com.plexa2d.morvane.template;

public final class EngineProbe {
    private EngineProbe() {}

    // Registers recording touch, key and accelerometer listeners and a host listener.
    public static native void installRecorders();
    // What the recorders saw since the last call, in order.
    public static native String[] takeEvents();
    public static native float[] frameSize();
    public static native boolean isAnimating();
}
