// The engine's natives for a Java host: the host's drawing thread reports the surface and
// draws frames; input may come from any thread and reaches the engine at the next frame.
package org.morvane.engine;

public final class EngineNative {
    private EngineNative() {}

    // Drawing thread. Sizes in pixels.
    public static native void nativeSurfaceCreated(int width, int height);
    public static native void nativeSurfaceChanged(int width, int height);
    // One frame of the engine's frame interval.
    public static native void nativeDrawFrame();
    // Background and foreground: drawing stops and restarts.
    public static native void nativePause();
    public static native void nativeResume();

    // Any thread. Points in view pixels, y down; ids tell the fingers apart.
    public static native void nativeTouchBegin(int id, float x, float y);
    public static native void nativeTouchEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    // Android key codes; true when the engine takes the key (back and menu).
    public static native boolean nativeKeyDown(int keyCode);
    public static native boolean nativeKeyUp(int keyCode);
    // Readings in units of standard gravity, timestamp in seconds.
    public static native void nativeAcceleration(float x, float y, float z, double timestamp);
}
