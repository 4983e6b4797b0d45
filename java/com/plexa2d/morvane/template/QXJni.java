// Stand-in for the host's bridge class: every static method the native library calls,
// each recording its call (name and arguments, in order) and answering a settable value.
package com.plexa2d.morvane.template;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

public final class QXJni {
    private QXJni() {}

    // One received call; arguments boxed (Boolean, Integer, String, possibly null).
    public record Call(String method, List<Object> args, String thread) {
        public boolean is(String name, Object... expected) {
            return method.equals(name) && args.equals(Arrays.asList(expected));
        }
        @Override
        public String toString() {
            return method + args;
        }
    }

    // Answers of the queries; tests set them.
    public static volatile boolean rewardedVideoCached = false;
    public static volatile boolean canShareAnswer = false;
    public static volatile boolean shouldShowRewardAnswer = false;
    public static volatile boolean chargingBoostOpen = false;
    public static volatile String albumPath = null;
    public static volatile String appVersion = "1.0.0";
    public static volatile String configServer = "";
    // When set, getAppVersion throws it (a host method failing inside the host).
    public static volatile RuntimeException appVersionFailure = null;
    private static final Set<String> installedApps = new HashSet<>();

    private static final List<Call> calls = new ArrayList<>();

    public static void setAppInstalled(String bundleId, boolean installed) {
        synchronized (installedApps) {
            if (installed) installedApps.add(bundleId); else installedApps.remove(bundleId);
        }
    }

    public static List<Call> calls() {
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
        Call call = new Call(method, Arrays.asList(args), Thread.currentThread().getName());
        synchronized (calls) {
            calls.add(call);
        }
    }

    public static void showMCAdStickee(boolean show, int kind) {
        record("showMCAdStickee", show, kind);
    }

    public static void loadInmobi() {
        record("loadInmobi");
    }

    public static void showInmobi(boolean flag) {
        record("showInmobi", flag);
    }

    public static void loadAD() {
        record("loadAD");
    }

    public static void removeAD() {
        record("removeAD");
    }

    public static void showAD(boolean visible) {
        record("showAD", visible);
    }

    public static void showMoreApp() {
        record("showMoreApp");
    }

    public static void loadChartBoost() {
        record("loadChartBoost");
    }

    public static void showTJ() {
        record("showTJ");
    }

    public static boolean isCacheRewardedVideo() {
        record("isCacheRewardedVideo");
        return rewardedVideoCached;
    }

    public static void loadRewardedVideo() {
        record("loadRewardedVideo");
    }

    public static void showUnityAds() {
        record("showUnityAds");
    }

    public static boolean canShare() {
        record("canShare");
        return canShareAnswer;
    }

    public static void showPickPhotoWindow() {
        record("showPickPhotoWindow");
    }

    public static void saveToAlbumWithFile(String path) {
        record("saveToAlbumWithFile", path);
    }

    public static void shareByEmailWithFile(String path) {
        record("shareByEmailWithFile", path);
    }

    public static void showNativeShareUI(String text, String path) {
        record("showNativeShareUI", text, path);
    }

    public static void showExitConfirmDlg() {
        record("showExitConfirmDlg");
    }

    public static void moveAdTop() {
        record("moveAdTop");
    }

    public static void moveAdDown() {
        record("moveAdDown");
    }

    public static void showLoadingIndicator() {
        record("showLoadingIndicator");
    }

    public static void hideLoadingIndicator() {
        record("hideLoadingIndicator");
    }

    public static void openFullVersionURL() {
        record("openFullVersionURL");
    }

    public static boolean shouldShowReward() {
        record("shouldShowReward");
        return shouldShowRewardAnswer;
    }

    public static void loadRewardRequest(String request) {
        record("loadRewardRequest", request);
    }

    public static void cancleRewardRequest() {
        record("cancleRewardRequest");
    }

    public static void showADInterstritial() {
        record("showADInterstritial");
    }

    public static void open3355kUrl() {
        record("open3355kUrl");
    }

    public static void addToScreen() {
        record("addToScreen");
    }

    public static void logFlurryTimedEvent(String name) {
        record("logFlurryTimedEvent", name);
    }

    public static void logFlurryEvent(String name) {
        record("logFlurryEvent", name);
    }

    public static void endFlurryTimedEvent(String name) {
        record("endFlurryTimedEvent", name);
    }

    public static void setLocalNotification(int id, String title, String message, int delaySeconds) {
        record("setLocalNotification", id, title, message, delaySeconds);
    }

    public static void cancelLocalNotification(int id) {
        record("cancelLocalNotification", id);
    }

    public static void cancelIssuedNotification(int id) {
        record("cancelIssuedNotification", id);
    }

    public static String getAlbumPath() {
        record("getAlbumPath");
        return albumPath;
    }

    public static boolean isChargingBoostOpen() {
        record("isChargingBoostOpen");
        return chargingBoostOpen;
    }

    public static void showChargingBoostAlert() {
        record("showChargingBoostAlert");
    }

    public static boolean isAppInstalled(String bundleId) {
        record("isAppInstalled", bundleId);
        synchronized (installedApps) {
            return installedApps.contains(bundleId);
        }
    }

    public static String getAppVersion() {
        record("getAppVersion");
        RuntimeException failure = appVersionFailure;
        if (failure != null) throw failure;
        return appVersion;
    }

    public static String getConfigServer() {
        record("getConfigServer");
        return configServer;
    }

    public static void showPrivacyPolicy() {
        record("showPrivacyPolicy");
    }
}
