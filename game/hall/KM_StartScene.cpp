// The title scene: its layers and animations, and the start, mini-game and music buttons.
#include "game/hall/KM_StartScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/AudioEngine.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/hall/KM_HallScene.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/ui/TQ3355kSprite.h"
#include "game/ui/TQAddShortcut.h"
#include "game/ui/TQAddShortcutSprite.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQMoreAppsSprite.h"

using namespace engine;

namespace {

void playButtonSound() { AudioEngine::instance().playEffect("sub_button.mp3"); }

// The item must not be null, because null is also what ends the argument list. At the origin the
// menu adds no offset, so item positions are layer coordinates.
Menu* menuAtOrigin(MenuItem* item) {
    Menu* menu = Menu::create(item, nullptr);
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(0, 0);
    return menu;
}

// The shortcut button sits this far left of the partner-site button.
constexpr float kShortcutOffset = 140;

}  // namespace

// init creates and fills four side layers but cannot place them, since they are siblings of the
// main layer; that happens here. When the main layer fails, the caller gets an empty scene, not
// null.
Scene* KM_StartScene::scene() {
    Scene* scene = Scene::create();
    KM_StartScene* layer = KM_StartScene::create();
    if (!layer) {
        logError("title scene: the main layer could not be built");
        return scene;
    }
    layer->bgLayer = TQBgLayer::layerWithFile("ui_bg_kj_1.jpg");
    if (layer->bgLayer) scene->addChild(layer->bgLayer, 0);
    scene->addChild(layer, 1);
    // Shares z 1 with the main layer and is added after it, so it draws above the main layer.
    scene->addChild(layer->pendingMiniGameLayer, 1);
    scene->addChild(layer->pendingMusicLayer, 2);
    scene->addChild(layer->pendingStartLayer, 3);
    // Added last so that the title draws above the start layer.
    scene->addChild(layer->pendingTitleLayer, 3);
    // The references are dropped only after the scene has taken all four layers. From here on the
    // class reaches them through its weak pointers.
    layer->pendingMiniGameLayer = nullptr;
    layer->pendingMusicLayer = nullptr;
    layer->pendingStartLayer = nullptr;
    layer->pendingTitleLayer = nullptr;
    return scene;
}

KM_StartScene* KM_StartScene::create() { return createAutoreleased<KM_StartScene>(); }

bool KM_StartScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showAD(false);

    // Created before the controls, because each block below adds its menu or sprite to one of
    // these layers.
    pendingTitleLayer = Layer::create();
    pendingStartLayer = Layer::create();
    pendingMusicLayer = Layer::create();
    pendingMiniGameLayer = Layer::create();
    titleLayer = pendingTitleLayer;
    startLayer = pendingStartLayer;
    musicLayer = pendingMusicLayer;
    miniGameLayer = pendingMiniGameLayer;

    const float W = kSizeDevice.width, H = kSizeDevice.height;

    // The title grows from a dot at the top while it fades in.
    titleSprite = Sprite::create("ui_yw.png");
    if (titleSprite) {
        // With the anchor at the top middle, the upper edge stays at 0.9 H while the scale
        // changes, so the title grows downwards and to both sides.
        titleSprite->setAnchorPoint(Vec2(0.5f, 1.0f));
        titleSprite->setPosition(0.5f * W, 0.9f * H);
        titleSprite->setScale(0.01f);
        titleSprite->setOpacity(0);
        titleLayer->addChild(titleSprite);
        // Spawn runs both actions together: within one second the opacity rises from 0 to full and
        // the scale from 0.01 to 1. The two start values set above are what the actions begin
        // from.
        titleSprite->runAction(Spawn::create(FadeIn::create(1.0f), ScaleTo::create(1.0f, 1.0f)));
    }

    // Kept outside the block because the partner and shortcut buttons line up with the middle of
    // the mini-game button. It stays 0 if that button cannot be made, which puts them at y = 0.
    float miniHeight = 0;
    miniItem = MenuItemImage::create("pt_play4.png", "pt_play5.png", this,
                                     menu_selector(KM_StartScene::toMini));
    if (miniItem) {
        const Size size = miniItem->getContentSize();
        miniHeight = size.height;
        miniItem->setPosition(size.width / 2, size.height / 2);
        miniMenu = menuAtOrigin(miniItem);
        miniGameLayer->addChild(miniMenu, 3);
    }

    startItem = MenuItemImage::create("ui_start_1.png", "ui_start_2.png", this,
                                      menu_selector(KM_StartScene::toStart));
    if (startItem) {
        // Starts beyond the right edge. After 0.3 s it slides in for 0.5 s, so it is in place
        // after 0.8 s; with W = 1000 it moves from x = 1500 to 730. Both points share the height
        // 0.28 H, which keeps the slide level.
        startItem->setPosition(1.5f * W, 0.28f * H);
        startItem->runAction(Sequence::create(DelayTime::create(0.3f),
                                              MoveTo::create(0.5f, Vec2(0.73f * W, 0.28f * H))));
        startMenu = menuAtOrigin(startItem);
        startLayer->addChild(startMenu, 2);
    }

    // The stored setting only picks the pictures here: pair 1 and 2 for on, 3 and 4 for off, the
    // same pairs as in setMusicPictures. No music is started or stopped.
    const bool musicOn = GameSharedService::getGameInstance()->getIsPlayMusic();
    musicItem = musicOn ? MenuItemImage::create("ui_music_1.png", "ui_music_2.png", this,
                                                menu_selector(KM_StartScene::toMusic))
                        : MenuItemImage::create("ui_music_3.png", "ui_music_4.png", this,
                                                menu_selector(KM_StartScene::toMusic));
    if (musicItem) {
        const Size size = musicItem->getContentSize();
        // Using 0.7 of the size instead of half leaves a gap of a fifth of the button to both
        // edges: a 100 wide button is placed 70 in and has 20 free beside it.
        musicItem->setPosition(W - 0.7f * size.width, H - 0.7f * size.height);
        musicMenu = menuAtOrigin(musicItem);
        musicLayer->addChild(musicMenu, 3);
    }

    moreAppsSprite = TQMoreAppsSprite::create();
    if (moreAppsSprite) {
        const Size size = moreAppsSprite->getContentSize();
        moreAppsSprite->setPosition(size.width / 2, H - size.height / 2);
        addChild(moreAppsSprite);
        // Its position comes from the same top left formula as the privacy button's, so it starts
        // hidden and the two do not show on top of each other.
        moreAppsSprite->setVisible(false);
    }

    partnerSprite = TQ3355kSprite::create();
    if (partnerSprite) {
        addChild(partnerSprite);
        partnerSprite->setPosition(W - partnerSprite->getContentSize().width / 2, miniHeight / 2);
    }

    shortcutSprite = TQAddShortcutSprite::create();
    if (shortcutSprite) {
        // If the partner button is missing, a point 140 from the right edge stands in for it. The
        // shortcut then moves another 140 left, to W - 280, or x = 680 on a 960 wide screen.
        const Vec2 partner = partnerSprite ? partnerSprite->getPosition()
                                           : Vec2(W - kShortcutOffset, miniHeight / 2);
        shortcutSprite->setPosition(partner.x - kShortcutOffset, partner.y);
        addChild(shortcutSprite);
    }

    privacyItem = addPrivacyPolicyButton(this);
    if (privacyItem) {
        const Size size = privacyItem->getContentSize();
        privacyItem->setPosition(size.width / 2, H - size.height / 2);
    }
    return true;
}

// Replaces the title scene, so the hall does not return to this object, unlike toMini.
void KM_StartScene::toStart(Ref*) {
    playButtonSound();
    Director::instance().replaceScene(KM_HallScene::scene());
}

void KM_StartScene::toMini(Ref*) {
    playButtonSound();
    // Pushed, not replaced: the title scene stays on the director's stack beneath the mini-game
    // page and can resume when that page is popped.
    Director::instance().pushScene(MiniGameMainPage::scene(4, true));
    QXAD::logFlurryEvent(QXAnalyticsEvents::MiniGamesFromStart);
    QXAD::logFlurryTimedEvent(QXAnalyticsEvents::MiniGames);
}

// The stored setting, not the state of the audio engine, decides the direction. Each branch
// changes sound, pictures and setting together; changing just one would make the next tap act
// against what the button shows.
void KM_StartScene::toMusic(Ref*) {
    playButtonSound();
    GameSharedService* shared = GameSharedService::getGameInstance();
    if (shared->getIsPlayMusic()) {
        AudioEngine::instance().stopBackgroundMusic();
        setMusicPictures(false);
        shared->setIsPlayMusic(false);
    } else {
        AudioEngine::instance().playBackgroundMusic("game.mp3", true);
        setMusicPictures(true);
        shared->setIsPlayMusic(true);
    }
}

// Changes the pictures of the existing item, so its position, menu and handler stay as init set
// them. Each picture is loaded separately, and one that fails to load leaves the previous image in
// place.
void KM_StartScene::setMusicPictures(bool musicOn) {
    if (!musicItem) return;
    const char* normal = musicOn ? "ui_music_1.png" : "ui_music_3.png";
    const char* pressed = musicOn ? "ui_music_2.png" : "ui_music_4.png";
    if (Sprite* sprite = Sprite::create(normal)) musicItem->setNormalImage(sprite);
    if (Sprite* sprite = Sprite::create(pressed)) musicItem->setSelectedImage(sprite);
}

void KM_StartScene::toMore(Ref*) {
    playButtonSound();
    QXSpread::showMoreApp();
}

void KM_StartScene::open3355kClick() { QXSpread::open3355kUrl(); }

void KM_StartScene::openAddShortcutDiglog() {
    QXAD::logFlurryEvent(QXAnalyticsEvents::Display3355kInterstitial);
    TQAddShortcut::getInstance()->showDialog(true);
}

void KM_StartScene::hideAddShortcutMenu(Ref*) {}
