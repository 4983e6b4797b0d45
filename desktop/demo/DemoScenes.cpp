// The demo's two screens.
#include "desktop/demo/DemoScenes.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/MessageBox.h"
#include "engine/services/SettingsStore.h"

namespace demo {

using engine::Director;
using engine::SettingsStore;
using engine::Vec2;

namespace {

// Builds a home and a detail layer, each wrapped in a scene, and lets the director's scene stack
// link them. The handlers leave traces in the settings store. Requests to the host go out through
// the Java bridge under this class path, and the report of a finished video comes back separately
// through rewardVideoWatched. A picture or label that cannot be created is left out and the rest
// of the screen is still built.
constexpr const char* kHostClass = "com/plexa2d/morvane/template/QXJni";

// A null layer gives an empty scene, so a null result means that the scene itself could not be
// made.
engine::Scene* sceneWith(engine::Layer* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

void addTitle(engine::Node* parent, const char* text, float y) {
    const engine::Size win = Director::instance().getWinSize();
    if (engine::LabelTTF* label = engine::LabelTTF::create(text, "Helvetica-Bold", 40)) {
        label->setPosition(win.width / 2, y);
        parent->addChild(label, 5);
    }
}

// The caption is a child of the item, so it moves with the button and is placed in the item's own
// coordinates: half the content size is its centre. Without a caption the button still works.
engine::MenuItem* button(const char* caption, engine::Ref* target, engine::SEL_MenuHandler handler, int tag) {
    engine::MenuItemImage* item = engine::MenuItemImage::create("demo/button.png", "demo/button_selected.png",
                                                                "demo/button_disabled.png", target, handler);
    if (!item) return nullptr;
    item->setTag(tag);
    if (engine::LabelTTF* label = engine::LabelTTF::create(caption, "Helvetica", 28)) {
        label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(label);
    }
    return item;
}

}  // namespace

bool HomeLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size win = Director::instance().getWinSize();
    if (engine::Sprite* background = engine::Sprite::create("demo/background.jpg")) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background, -1);
    }
    addTitle(this, "Engine demo", win.height - 120);

    // With a window 640 wide the balls stand at x 120, 320 and 520, tagged 20, 21 and 22; one that
    // fails to load does not shift the others.
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* ball = engine::Sprite::create("demo/ball.png");
        if (!ball) continue;
        ball->setTag(kBallTag + i);
        ball->setPosition(120.0f + 200.0f * float(i), win.height * 0.6f);
        // One round takes 2.5 s. The two moves cancel out, so the ball never drifts, while the
        // half turns add up to a full one every second round.
        ball->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(1.0f, Vec2(0, 80)), engine::RotateBy::create(0.5f, 180),
            engine::MoveBy::create(1.0f, Vec2(0, -80)))));
        addChild(ball, 1);
    }

    engine::MenuItem* open = button("Open", this, menu_selector(HomeLayer::openDetail), kOpenButtonTag);
    engine::MenuItem* video = button("Video", this, menu_selector(HomeLayer::playVideo), kVideoButtonTag);
    if (engine::Menu* menu = engine::Menu::create(open, video, nullptr)) {
        menu->alignItemsVerticallyWithPadding(30);
        menu->setPosition(win.width / 2, win.height * 0.3f);
        addChild(menu, 2);
    }
    setKeypadEnabled(true);
    return true;
}

engine::Scene* HomeLayer::scene() { return sceneWith(HomeLayer::create()); }

void HomeLayer::openDetail(engine::Ref*) {
    // Not flushed here: DetailLayer::onEnter flushes the store once the pushed scene is entered.
    SettingsStore::instance().setStringForKey(kLastActionKey, "open");
    Director::instance().pushScene(DetailLayer::scene());
}

void HomeLayer::playVideo(engine::Ref*) {
    SettingsStore::instance().setStringForKey(kLastActionKey, "video");
    // This only asks for the video; the count of watched videos changes when the host reports
    // back.
    engine::javaBridge().callStaticVoid(kHostClass, "loadRewardedVideo", "()V");
}

void HomeLayer::keyBackClicked() { engine::javaBridge().callStaticVoid(kHostClass, "showExitConfirmDlg", "()V"); }

bool DetailLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size win = Director::instance().getWinSize();
    if (engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(20, 30, 60, 255))) addChild(shade, -1);
    addTitle(this, "Detail", win.height - 120);
    // A tiled strip: the rectangle is wider than the picture.
    if (engine::Sprite* strip = engine::Sprite::create("demo/tile.png", engine::Rect(0, 0, 320, 32))) {
        // Past the picture's edge only a repeating wrap mode tiles; it is set on the texture, not
        // on the sprite.
        strip->getTexture()->setWrap(engine::TextureWrap::Repeat);
        strip->setPosition(win.width / 2, win.height / 2);
        addChild(strip);
    }
    setKeypadEnabled(true);
    return true;
}

// Counted on entering rather than in init, so the number stands for times shown, not for layers
// built.
void DetailLayer::onEnter() {
    Layer::onEnter();
    SettingsStore& settings = SettingsStore::instance();
    settings.setIntegerForKey(kDetailVisitsKey, settings.getIntegerForKey(kDetailVisitsKey) + 1);
    settings.flush();
}

void DetailLayer::keyBackClicked() {
    SettingsStore::instance().setStringForKey(kLastActionKey, "back");
    SettingsStore::instance().flush();
    // The pop comes last, after the setting is saved, because it takes this layer's scene off the
    // stack.
    Director::instance().popScene();
}

engine::Scene* DetailLayer::scene() { return sceneWith(DetailLayer::create()); }

// Saves the new count before the box opens, so it is kept however long the box stays up. With 2
// stored, 3 is written and shown.
void rewardVideoWatched() {
    SettingsStore& settings = SettingsStore::instance();
    const int watched = settings.getIntegerForKey(kVideosWatchedKey) + 1;
    settings.setIntegerForKey(kVideosWatchedKey, watched);
    settings.flush();
    engine::showMessageBox("You watched " + std::to_string(watched) + " video(s).", "Thanks!");
}

}  // namespace demo
