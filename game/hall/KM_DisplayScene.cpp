// The result scene with its patient, particles, share and done buttons.
#include "game/hall/KM_DisplayScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"
#include "game/app/QXSharers.h"
#include "game/app/QXSpread.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQ3355kSprite.h"
#include "game/ui/TQAddShortcutSprite.h"
#include "game/ui/TQBgLayer.h"
#include "game/ui/TQUtilities.h"

namespace {

void playEffect(const char* name) {
    engine::AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

// The result can be used without a null check: when the file can't be loaded, a warning is logged
// and an empty sprite takes its place, so a missing picture leaves a gap in the patient instead of
// stopping the scene. The number fills the format, as "body_face_%d.png" with 2 gives
// "body_face_2.png".
engine::Sprite* patientPicture(const char* format, int number) {
    std::string name = engine::format(format, number);
    engine::Sprite* sprite = engine::Sprite::create(name);
    if (!sprite) {
        engine::logWarning("KM_DisplayScene: patient picture \"%s\" missing", name.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

// Moves `node` (kept alive meanwhile) from wherever it is into `parent`.
void moveInto(engine::Node* node, engine::Node* parent, int z) {
    // Detaching can drop the last reference to the node, which would free it before addChild()
    // takes it over. The local reference bridges that gap and ends with the function, after which
    // the new parent keeps the node.
    engine::RefPtr<engine::Node> keep(node);
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    parent->addChild(node, z);
}

}  // namespace

KM_DisplayScene* KM_DisplayScene::create() {
    return engine::createAutoreleased<KM_DisplayScene>();
}

// Builds the tree that init() leaves open: init() makes the containers and fills them, and here
// they become siblings of the layer in the scene or children of the content. Background and
// content share z 0, so their order rests on the background being added first. Done (3) and share
// (4) buttons lie over both.
engine::Scene* KM_DisplayScene::scene(engine::Node* first, engine::RenderTexture* picture, engine::Node* overlay) {
    engine::Scene* result = engine::Scene::create();
    KM_DisplayScene* layer = create();
    // On failure the caller gets the bare scene, or null if even that could not be made.
    if (!result || !layer) {
        engine::logError("KM_DisplayScene: the result scene could not be built");
        return result;
    }
    result->addChild(layer, 0);
    layer->bgLayer = TQBgLayer::layerWithFile("ui_face.jpg");
    if (layer->bgLayer) result->addChild(layer->bgLayer, 0);
    result->addChild(layer->contentLayer, 0);
    layer->contentLayer->addChild(layer->contentNode, 1);

    if (first) moveInto(first, layer->contentNode, 1);
    // If the check fails, the picture is left untouched with whatever parent it has, and
    // pictureTexture stays null.
    if (picture && TQUtilities::isGlVersionCorrect()) {
        layer->pictureTexture = picture;
        picture->setPosition(layer->designSize.width / 2, layer->designSize.height / 2);
        moveInto(picture, layer->contentNode, 5);
    }
    if (overlay) moveInto(overlay, layer->contentNode, 5);
    // z 7 puts this node over everything placed before it in the content: `first` at 1, the
    // patient at 2, picture and overlay at 5.
    layer->contentNode->addChild(layer->extraContentNode, 7);

    result->addChild(layer->doneLayer, 3);
    result->addChild(layer->emptyLayerLow, 3);
    result->addChild(layer->shareLayer, 4);
    result->addChild(layer->emptyLayerHigh, 10);
    result->addChild(layer->starLayer, 11);
    // May be emptied only here, when the eight containers from init() all have a parent. Clearing
    // it earlier could free those not yet placed, since the members are weak pointers.
    layer->heldUntilPlaced.clear();
    return result;
}

KM_DisplayScene::~KM_DisplayScene() {
    // The observer registered in init() captures `this`, so it must not outlive the object.
    engine::NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_SHAREBUTTON_ENABLE);
}

bool KM_DisplayScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::showAD(false);
    scheduleOnce(schedule_selector(KM_DisplayScene::loadCB), 0.5f);
    QXAD::showStickee(true, 2);
    // The window size places buttons, particles and stars, while the content node is laid out by
    // kSizeDevice.
    designSize = engine::Director::instance().getWinSize();
    const float W = designSize.width;
    const float H = designSize.height;

    contentLayer = engine::Layer::create();
    doneLayer = engine::Layer::create();
    shareLayer = engine::Layer::create();
    starLayer = engine::Layer::create();
    emptyLayerLow = engine::Layer::create();
    emptyLayerHigh = engine::Layer::create();
    contentNode = engine::Node::create();
    extraContentNode = engine::Node::create();
    // One missing container fails the whole initialisation, because the code below, initPeople()
    // and scene() use these nodes without checking them.
    if (!contentLayer || !doneLayer || !shareLayer || !starLayer || !emptyLayerLow || !emptyLayerHigh ||
        !contentNode || !extraContentNode) {
        return false;
    }
    // The casts turn the differently typed weak pointers into one element type, which the braced
    // list needs to be looped over.
    for (engine::Node* node : {static_cast<engine::Node*>(contentLayer), static_cast<engine::Node*>(doneLayer),
                               static_cast<engine::Node*>(shareLayer), static_cast<engine::Node*>(starLayer),
                               static_cast<engine::Node*>(emptyLayerLow), static_cast<engine::Node*>(emptyLayerHigh),
                               static_cast<engine::Node*>(contentNode), static_cast<engine::Node*>(extraContentNode)}) {
        heldUntilPlaced.emplace_back(node);
    }
    // Anchor and position are both the middle, so the node's lower left corner falls on the
    // layer's origin and children can be placed in layer coordinates, while a scale or rotation
    // would turn about the centre.
    contentNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    contentNode->setContentSize(kSizeDevice);
    contentNode->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);

    shareButton = engine::MenuItemImage::create("common/ui_share_1.png", "common/ui_share_2.png",
                                                [this](engine::Ref* sender) { facebookClickCallBack(sender); });
    if (shareButton) {
        engine::Menu* menu = engine::Menu::create(shareButton, nullptr);
        // The button sits at its menu's origin, so the menu's position places it: 80 from the left
        // edge and 80 below the top.
        shareButton->setPosition(0, 0);
        menu->setPosition(80, H - 80);
        shareLayer->addChild(menu);
    }

    doneButton = engine::MenuItemImage::create("common/ui_done.png", "common/ui_done_1.png",
                                               [this](engine::Ref* sender) { doneMenuCallBack(sender); });
    if (doneButton) {
        // Puts the centre 0.7 button heights above the bottom edge. A button 100 high has its
        // centre at 70 and its lower edge at 20.
        doneButton->setPosition(W / 2, 0.7f * doneButton->getContentSize().height);
        engine::Menu* menu = engine::Menu::create(doneButton, nullptr);
        menu->setPosition(0, 0);
        doneLayer->addChild(menu);
    }

    // The burst is due at 1 s, half a second after the interstitial that loadCB() asks for.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create([this] { particleEffect(); }), nullptr));

    // The add-shortcut button stands 140 below the partner-site button, whether or not
    // that one could be made.
    const engine::Vec2 partnerAt(W - 80, H - 80);
    if (TQ3355kSprite* partner = TQ3355kSprite::create()) {
        partner->setPosition(partnerAt);
        shareLayer->addChild(partner);
    }
    if (TQAddShortcutSprite* shortcut = TQAddShortcutSprite::create()) {
        shortcut->setPosition(partnerAt.x, partnerAt.y - 140);
        shareLayer->addChild(shortcut);
    }

    // Needs contentNode, which already has its size and position here but gets its parent later,
    // in scene().
    initPeople();
    // After a picture has been saved, this notification is what makes the share button usable
    // again; onScreenshotSaved() itself enables it only after a failed save.
    engine::NotificationCenter::instance().addObserver(
        this, [this](engine::Ref* sender) { enableShareButton(sender); },
        GameNotifications::NOTIFICATION_SHAREBUTTON_ENABLE);
    return true;
}

void KM_DisplayScene::onEnter() {
    TQIAPScene::onEnter();
}

void KM_DisplayScene::onExit() {
    engine::Node::onExit();
}

std::vector<std::string> KM_DisplayScene::picturesShown() {
    // The numbers must match those in initPeople(); a picture added there and not here would be
    // missing from the list that is loaded ahead.
    const int p = GameSharedService::getGameInstance()->getPeopleIndex();
    // As initPeople and init lay them out; the partner letters share one page.
    std::vector<std::string> names = {"ui_face.jpg", "common/ui_share_1.png", "common/ui_done.png", "3355k/1.png",
                                      "shortcut/add_2_screen.png", "ui_gy.png"};
    // Example for patient 2: bodies 4, 5 and 6, face 2, hair 4, eyes 7, nose 4, mouth 4, clothes
    // 4, 5 and 6.
    const std::pair<const char*, int> parts[] = {
        {"body_body_%d.png", 3 * p - 2},    {"body_body_%d.png", 3 * p - 1},    {"body_body_%d.png", 3 * p},
        {"body_face_%d.png", p},            {"body_hair_%d.png", 2 * p},        {"body_eye_%d.png", 4 * p - 1},
        {"body_nose_%d.png", 2 * p},        {"body_mouse_%d.png", 2 * p},       {"body_clothes_%d.png", 3 * p - 2},
        {"body_clothes_%d.png", 3 * p - 1}, {"body_clothes_%d.png", 3 * p}};
    for (const auto& [pattern, number] : parts) names.push_back(engine::format(pattern, number));
    return names;
}

// The middle body picture is the root of the figure: the other parts are its children or
// grandchildren, placed in its own coordinates, so moving bodySprite moves the whole patient.
// patientPicture() supplies a sprite even for a missing file, which is why nothing is checked
// here.
void KM_DisplayScene::initPeople() {
    const int p = GameSharedService::getGameInstance()->getPeopleIndex();
    const bool ipad = TQUtilities::isIpadShow();

    bodySprite = patientPicture("body_body_%d.png", 3 * p - 2);
    bodySprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bodySprite->setPosition(ipad ? 384 : 320, 480);
    contentNode->addChild(bodySprite, 2);
    // The side pictures of body and clothes are joined on at this width, so it must be read from
    // the middle picture before they are placed.
    const float bodyWidth = bodySprite->getContentSize().width;

    struct Part {
        const char* format;
        int number;
        int z;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    // The first two entries extend the body sideways: the left one has its lower right corner at x
    // 0, the right one its lower left corner at bodyWidth. The z values stack the face (1) under
    // nose and mouth (3), eyes (4) and hair (5).
    const Part parts[] = {
        {"body_body_%d.png", 3 * p - 1, 1, {1, 0}, {0, 0}},
        {"body_body_%d.png", 3 * p, 1, {0, 0}, {bodyWidth, 0}},
        {"body_face_%d.png", p, 1, {0.5f, 0.5f}, {322, 512}},
        {"body_hair_%d.png", 2 * p, 5, {0.5f, 0.5f}, {320, 502}},
        {"body_eye_%d.png", 4 * p - 1, 4, {0.5f, 0.5f}, {318, 508}},
        {"body_nose_%d.png", 2 * p, 3, {0.5f, 0.5f}, {318, 460}},
        {"body_mouse_%d.png", 2 * p, 3, {0.5f, 0.5f}, {312, 306}},
    };
    for (const Part& part : parts) {
        engine::Sprite* sprite = patientPicture(part.format, part.number);
        sprite->setAnchorPoint(part.anchor);
        sprite->setPosition(part.position);
        bodySprite->addChild(sprite, part.z);
    }

    // The clothes share z 1 with the face and the side bodies, so they come over them by being
    // added later. Their own side pieces hang on the clothes sprite, not on the body.
    engine::Sprite* clothes = patientPicture("body_clothes_%d.png", 3 * p - 2);
    clothes->setAnchorPoint(engine::Vec2(0.5f, 0));
    clothes->setPosition(bodyWidth / 2, 0);
    bodySprite->addChild(clothes, 1);
    engine::Sprite* clothesLeft = patientPicture("body_clothes_%d.png", 3 * p - 1);
    clothesLeft->setAnchorPoint(engine::Vec2(1, 0));
    clothesLeft->setPosition(0, 0);
    clothes->addChild(clothesLeft, 1);
    // Placed by the body's width, not the clothes'.
    engine::Sprite* clothesRight = patientPicture("body_clothes_%d.png", 3 * p);
    clothesRight->setAnchorPoint(engine::Vec2(0, 0));
    clothesRight->setPosition(bodyWidth, 0);
    clothes->addChild(clothesRight, 1);
}

void KM_DisplayScene::loadCB(float) {
    QXAD::showInterstritial();
}

void KM_DisplayScene::particleEffect() {
    popParticle = engine::ParticleSystemQuad::create("pop.plist");
    if (!popParticle) {
        engine::logWarning("KM_DisplayScene: no particle burst (\"pop.plist\" could not be read)");
        return;
    }
    popParticle->setPosition(designSize.width / 2, 0.4f * designSize.height);
    // The system leaves the tree by itself when the burst ends; popParticle still holds a
    // reference, so getPopParticle() remains valid afterwards.
    popParticle->setAutoRemoveOnFinish(true);
    // Being in contentLayer, a burst still in progress is part of the shared picture.
    contentLayer->addChild(popParticle.get(), 10);
}

void KM_DisplayScene::facebookClickCallBack(engine::Ref*) {
    playEffect("sub_button.mp3");
    // Disabled before the save starts, so a second tap can't begin another save under the same
    // file name while the first is pending.
    if (shareButton) shareButton->setEnabled(false);
    // Only what is listed here is photographed, background first. The share and done layers are
    // left out, which keeps the buttons off the picture.
    std::vector<engine::Node*> nodes;
    if (bgLayer) nodes.push_back(bgLayer);
    nodes.push_back(contentLayer);
    // The scene is kept until the save has reported, even if the player has left it.
    engine::RefPtr<KM_DisplayScene> self(this);
    TQUtilities::saveScreenToFile(kScreenshotName, &nodes, [self](bool succeeded, const std::string& path) {
        self->onScreenshotSaved(succeeded, path);
    });
}

// Ends the share begun in facebookClickCallBack(). It has three outcomes: a failed save gives the
// button back, a save that finishes after the scene has left the stage is dropped so that no share
// sheet opens over another scene, and otherwise the sheet is shown and the button stays disabled
// until the notification arrives.
void KM_DisplayScene::onScreenshotSaved(bool succeeded, const std::string& path) {
    if (!succeeded) {
        // Nothing to share; the player may try again.
        engine::logWarning("KM_DisplayScene: the screenshot was not saved; nothing is shared");
        if (shareButton) shareButton->setEnabled(true);
        return;
    }
    if (!isRunning()) {
        engine::logInfo("KM_DisplayScene: the result scene was left before the picture was ready; not shared");
        return;
    }
    QXSharers::showNativeShareUI("", path.c_str());
}

void KM_DisplayScene::enableShareButton(engine::Ref*) {
    if (shareButton) shareButton->setEnabled(true);
}

void KM_DisplayScene::doneMenuCallBack(engine::Ref*) {
    // Disabled first, so a second tap can't replace the scene twice.
    if (doneButton) doneButton->setEnabled(false);
    playEffect("main_button.mp3");
    // Must come before the hall is built. KM_HallScene::scene() reads the requested door and
    // patient from the same service and stores the drawn ones in it, so a reset afterwards could
    // wipe what the new hall has just written.
    GameSharedService::getGameInstance()->resetPart();
    engine::Director::instance().replaceScene(KM_HallScene::scene());
}

void KM_DisplayScene::emailClickCallBack(engine::Ref*) {}

void KM_DisplayScene::replayClickCallBack(engine::Ref*) {
    playEffect("sub_button.mp3");
    GameSharedService::getGameInstance()->resetAll();
}

void KM_DisplayScene::screenshotsClickCallBack(engine::Ref*) {
    (void)getPicturePath();
}

std::string KM_DisplayScene::getPicturePath() const {
    return std::to_string(readSetting(GameKeys::picture)) + ".png";
}

void KM_DisplayScene::showStarAnimation() {
    // Starts five independent chains. When a star ends, removeStarCallFunc() adds its successor,
    // so five stay in play for as long as the picture can be loaded.
    for (int i = 0; i < 5; ++i) addStar();
}

void KM_DisplayScene::addStar() {
    engine::Sprite* star = engine::Sprite::create("ui_gy.png");
    if (!star) {
        engine::logWarning("KM_DisplayScene: star picture \"ui_gy.png\" missing");
        // No star means no closing callback, so this chain ends here.
        return;
    }
    star->setPosition(designSize.width * engine::random01(), designSize.height * engine::random01());
    star->setOpacity(0);
    star->setScale(0);
    starLayer->addChild(star);
    // Size and opacity get separate random times, and a spawn lasts as long as its longer part.
    // With grow 0.3 and growFade 0.8 the star is full size at 0.3 s, fully opaque at 0.8 s, and
    // starts to shrink at 0.9 s.
    const float grow = engine::random01();
    const float growFade = engine::random01();
    const float shrink = engine::random01();
    const float shrinkFade = engine::random01();
    star->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(grow, 1), engine::FadeIn::create(growFade), nullptr),
        engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::ScaleTo::create(shrink, 0), engine::FadeOut::create(shrinkFade), nullptr),
        engine::CallFuncN::create([this](engine::Node* node) { removeStarCallFunc(node); }), nullptr));
}

// Last step of a star's sequence: the old star goes and a new one appears at another random place.
// A null star still gets a successor.
void KM_DisplayScene::removeStarCallFunc(engine::Node* star) {
    if (star) star->removeFromParentAndCleanup(true);
    addStar();
}

void KM_DisplayScene::open3355kClick() {
    QXSpread::open3355kUrl();
}

void KM_DisplayScene::addToScreen() {
    QXSpread::addToScreen();
}

void KM_DisplayScene::clickDrawButton() {
    playEffect("main_button.mp3");
}

void KM_DisplayScene::fbSharePictureDidFailed() {
    QXSharers::hideActivity();
}

void KM_DisplayScene::fbSharePictureDidFinish() {
    QXSharers::hideActivity();
}

void KM_DisplayScene::fbLoginDidFailed(const std::string&) {
    QXSharers::hideActivity();
}

void KM_DisplayScene::fbLoginDidFinish(const std::string&, const std::string&, const std::string&, const std::string&,
                                       const std::string&, double) {}

engine::Node* KM_DisplayScene::backgroundNode(engine::Layer*) {
    // At z -500 the background lies behind the rest of the content and travels with it;
    // didDoodleFinish() takes it out again.
    if (bgLayer) moveInto(bgLayer, contentNode, -500);
    return contentNode;
}

engine::Node* KM_DisplayScene::coverDoodleNode(engine::Layer*) {
    return coverNode;
}

void KM_DisplayScene::didDoodleFinish(engine::Node* content, engine::Node* cover) {
    // Without content nothing changes, and a cover passed along is ignored too.
    if (!content) return;
    contentNode = content;
    if (bgLayer && getParent()) {
        // Keeps the background alive between leaving the content and joining the scene. It is
        // added only if it has no parent by then, so one that sits elsewhere stays where it is.
        engine::RefPtr<engine::Node> keep(bgLayer);
        if (bgLayer->getParent() == content) content->removeChild(bgLayer, true);
        if (!bgLayer->getParent()) getParent()->addChild(bgLayer, 0);
    }
    moveInto(content, contentLayer, 0);
    content->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
    if (cover) {
        coverNode = cover;
        // z 100 puts the cover over the content (0) and the particles (10).
        moveInto(cover, contentLayer, 100);
        // Copies the content's position, so the content must have been centred before.
        cover->setPosition(content->getPosition());
    }
}
