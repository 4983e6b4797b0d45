// Stand-in for the host's share service class: the natives through which the host tells
// the game what happened on its side. The game library implements them.
package com.plexa2d.morvane.template;

public final class PubShareService {
    private PubShareService() {}

    public static native void didCompleteVideo();
    public static native void onUnityAdsVideoCompleted();
    public static native void showWarnVideo();
    public static native void removeWarnVideo();
    public static native void didReceiveRewardResponse(boolean ok, String iconUrl, String appName,
                                                       String appUrl, String appId, String localUrl);
    public static native void didFailToReceiveRewardResponse();
    public static native void setWritablePaht(String path);
    public static native void pictureDidSave(int result);
    public static native void changeTotalMoney(int money);
    public static native void endDirector();
}
