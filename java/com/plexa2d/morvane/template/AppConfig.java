// Stand-in for the host's configuration class: natives through which the host reads the
// remote configuration. The game library implements them.
package com.plexa2d.morvane.template;

public final class AppConfig {
    private AppConfig() {}

    public static native boolean getIsStickee();
    public static native boolean getIsFriendGame();
    public static native float getFriendGameRate();
    public static native boolean getIsMoreGame();
    public static native float getShowCBRateMiniGame();
    public static native float getShowCBRateGame();
    public static native float getHBannerShowTime();
    public static native int getCustomCBDataTheId();
    public static native String getCustomCBDataName();
    public static native String getCustomCBDataBundleId();
    public static native String getCustomCBDataStoreURL();
    public static native String getCustomCBDataLocalImagePath();
    public static native void setCurrentCustomCBShowed();
}
