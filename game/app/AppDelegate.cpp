// Start-up, background and return of the game.
#include "game/app/AppDelegate.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/AppConfig.h"
#include "game/app/CustomCBData.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/app/QXSpread.h"
#include "game/app/WeakListener.h"
#include "game/hall/KM_StartScene.h"
#include "game/ui/TQAddShortcut.h"
#include "game/ui/TQUtilities.h"

namespace {

constexpr const char* kBackgroundMusic = "game.mp3";
constexpr float kBackgroundMusicVolume = 0.2f;
constexpr int kFirstBonusReminderDelay = 3600;

// The cast drops the fraction, so differences between two of these times are exact only to about a
// second.
int64_t nowWholeSeconds() { return static_cast<int64_t>(engine::wallClockSeconds()); }

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    QXAD::loadAD();
    QXAD::cacheInterstritial();
    QXSpread::saveStartGameFlurryEvent();
    const std::string appVersion = QXSpread::getAppVersion();
    // The server is set before doGetConfig(), so the configuration request finds the address
    // already in place.
    AppConfig::getInstance()->useConfigServer(QXSpread::getConfigServer());
    AppConfig::getInstance()->doGetConfig(appVersion);
    // Until a checker is set, CustomCBData::isInstalled() answers false for every entry, and
    // installed apps count as candidates.
    CustomCBData::setInstalledChecker(
        [](const CustomCBData& data) { return WeakListener::checkAppIsInstall(data); });
    weakListener = WeakListener::create();

    // Seeds the drand48 family; two launches within the same second get the same sequence.
    srand48(static_cast<long>(nowWholeSeconds()));

    // A stored time below 1 means none has been saved. Writing the current time makes this test
    // fail on later launches, so the reminder is requested once for as long as the setting is
    // kept.
    if (readSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME) < 1.0) {
        writeSetting(GameKeys::TORVALE_BONUS_PRE_SAVE_TIME, static_cast<double>(nowWholeSeconds()));
        TQUtilities::sendLifeFullNotification(kFirstBonusReminderDelay);
    }
    if (readSetting(GameKeys::App_first_launch) == 0) writeSetting(GameKeys::App_first_launch, 1);
    clampStoredBalances();

    engine::Director& director = engine::Director::instance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // The sizes must be fixed before any scene is built, because scenes lay themselves out by
    // them. A 1536 x 2048 frame has the ratio 0.75, wider than 2:3, and gives 720 x 960; a 1080 x
    // 1920 frame gives 640 by about 1138.
    const engine::Size design = designSizeForFrame(director.getFrameSize());
    director.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    kSizeDevice = design;
    kMiniGameSizeDevice = design;

    if (TQUtilities::isShowHighRetinaImages()) {
        engine::FileUtils::instance().addSearchPath("ipad");
    } else {
        director.setContentScaleFactor(0.5f);
    }

    engine::Node* overlayRoot = engine::Node::create();
    // Director and shared service receive the same node, so whatever the service adds to it
    // belongs to the director's overlay.
    director.setNotificationNode(overlayRoot);
    GameSharedService::getGameInstance()->setNotificationRootNode(overlayRoot);

    GameSharedService::getGameInstance()->preloadSoundEffect();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.playBackgroundMusic(kBackgroundMusic, true);
    audio.setBackgroundMusicVolume(kBackgroundMusicVolume);

    // A null scene is only logged; start-up goes on and still reports success.
    if (engine::Scene* first = KM_StartScene::scene()) {
        director.runWithScene(first);
    } else {
        engine::logError("AppDelegate: the title scene could not be built");
    }

    // backgroundTime is still 0 here, so the elapsed time is the whole time since the epoch and
    // the prompt is offered.
    showAddShortcutDialog();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    // A paused app may be killed without another word: everything stored is on disk before
    // this returns.
    engine::SettingsStore::instance().flush();
    engine::logInfo("AppDelegate: entered the background");
    backgroundTime = nowWholeSeconds();
    isInBackground = true;
}

void AppDelegate::applicationWillEnterForeground() {
    // A return with no background entry before it does nothing, so the animation, the notification
    // and the refresh are not triggered twice.
    if (!isInBackground) return;
    isInBackground = false;
    engine::Director::instance().startAnimation();
    engine::NotificationCenter::instance().postNotification(
        GameNotifications::NOTIFICATION_SHAREBUTTON_ENABLE);
    engine::logInfo("AppDelegate: back in the foreground");
    showAddShortcutDialog();
    if (weakListener) weakListener->refreshConfig();
}

bool AppDelegate::showAddShortcutDialog() {
    // The limit itself does not count: after going to the background at 1000, a return at 1045
    // offers nothing and one at 1046 does. A clock set back gives a negative difference and no
    // offer.
    if (nowWholeSeconds() - backgroundTime <= kShortcutOfferMinBackgroundSeconds) return false;
    ++addShortcutOfferCount;
    TQAddShortcut::getInstance()->showDialog(false);
    return true;
}
