// The hall: its layers, doors, the draw of door and patient, the patient's walk in and out,
// and the ways to the tip scene and back to the title. The bar lives in KM_HallSceneTopBar.cpp.
#include "game/hall/KM_HallScene.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/TransitionCrossFade.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/AppGlobals.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXFacades.h"
#include "game/hall/KM_SelectLevelTipLayer.h"
#include "game/hall/KM_StartScene.h"
#include "game/hall/SelectLevelAndPeopleLayer.h"
#include "game/ui/KWBonusMenuItem.h"
#include "game/ui/KW_BonusLayer.h"
#include "game/ui/TQUtilities.h"

using namespace engine;

namespace {

// Doors are numbered from 1 to this count, while the arrays start at 0, so door d is found at d -
// 1. Door 1 has no lock, which makes the lock arrays one shorter and puts door d at d - 2.
constexpr int kDoorCount = 4;
constexpr float kPeopleLineY = 180;
constexpr float kWalkSeconds = 2.0f;
// Negative, so the hops dip below the walking line instead of rising above it. Four of them in the
// 2 s walk make one each half second.
constexpr float kJumpHeight = -10;
constexpr int kJumps = 4;
constexpr float kCrossFadeSeconds = 0.3f;

// Door pictures and their places on the background, in the background's own units.
const char* const kDoorPictures[kDoorCount] = {"ui_door_1.png", "ui_door_3.png", "ui_door_5.png",
                                               "ui_door_7.png"};
const char* const kDoorMarkPictures[kDoorCount] = {"ui_door_2.png", "ui_door_4.png",
                                                   "ui_door_6.png", "ui_door_8.png"};
const Vec2 kDoorPositions[kDoorCount] = {{71, 639}, {238, 639}, {409, 639}, {576.5f, 639}};
// How far each door's icon sinks below the top of its door.
const float kDoorIconDrop[kDoorCount] = {20, 30, 30, 26};
// Lock boards of doors 2, 3 and 4.
const char* const kDoorLockPictures[kDoorCount - 1] = {"ui_lv_1.png", "ui_lv_2.png",
                                                       "ui_lv_3.png"};
// Tint of the icons of locked doors; openDoorsOfLevel() sets them back to white, which shows the
// picture in its own colours.
const Color3B kClosedIconColor(100, 100, 100);

void playButtonSound() { AudioEngine::instance().playEffect("sub_button.mp3"); }

bool isDoor(int door) { return door >= 1 && door <= kDoorCount; }

// Makes one frame of 0.1 s for each number, in the given order and with repeats kept: {1, 2, 3, 2,
// 1} gives five frames and half a second. The callers check the result for null before they use
// it.
Animation* animationOf(const std::vector<int>& numbers, const char* format) {
    std::vector<std::string> files;
    files.reserve(numbers.size());
    for (int n : numbers) files.push_back(engine::format(format, n));
    return Animation::create(files, 0.1f);
}

}  // namespace

// Scene z of the sub-layers, in the index order init() uses: background (index 0) at 0, patient
// (9) at 10, top bar (2) and enter layer (3) at 11, bonus menu (10) at 12. The highest value is
// 20, so what is to cover the hall needs more than that.
const std::array<int, KM_HallScene::kSubLayerCount> KM_HallScene::kSubLayerZ = {
    0, 10, 11, 11, 20, 9, 9, 12, 8, 10, 12};

// --- factory ------------------------------------------------------------------------------

Scene* KM_HallScene::scene() {
    // Done before the hall loads its pictures, so textures that nothing uses any more can make
    // room for them.
    TextureCache::instance().removeUnusedTextures();
    Scene* scene = Scene::create();
    KM_HallScene* hall = KM_HallScene::create();
    if (!hall) {
        // The caller still gets a scene to switch to, only without a hall in it.
        logError("hall: the hall layer could not be built; showing an empty scene");
        return scene;
    }
    scene->addChild(hall, 0);
    // The sub-layers become siblings of the hall layer, not its children. init() can't place them
    // because the scene isn't known there, so it parks them in pendingSubLayers. The slots are
    // cleared after the hand-over, while subLayers goes on pointing to the same layers.
    for (int i = 0; i < kSubLayerCount; ++i) {
        if (hall->pendingSubLayers[i]) scene->addChild(hall->pendingSubLayers[i], kSubLayerZ[i]);
        hall->pendingSubLayers[i] = nullptr;
    }
    return scene;
}

KM_HallScene* KM_HallScene::create() { return createAutoreleased<KM_HallScene>(); }

KM_HallScene::~KM_HallScene() {
    // onExit() removes the coins observer; this clears whatever else may still be registered for
    // the hall.
    NotificationCenter::instance().removeAllObservers(this);
    // Counterpart of the showStickee(true, 2) call in onEnter().
    QXAD::showStickee(false, 2);
}

// --- initialisation -------------------------------------------------------------------------

bool KM_HallScene::init() {
    if (!TQIAPScene::init()) return false;
    QXAD::logFlurryEvent(QXAnalyticsEvents::KM_HallScene);
    designSize = kSizeDevice;

    for (int i = 0; i < kSubLayerCount; ++i) {
        Layer* layer = Layer::create();
        // Two arrays get the same layer: one for the hand-over in scene(), which empties it, and
        // one for use during the hall's life.
        pendingSubLayers[i] = layer;
        subLayers[i] = layer;
    }
    bgLayer = subLayers[0];
    topbarLayer = subLayers[2];
    enterLayer = subLayers[3];
    peopleLayer = subLayers[9];
    bonusMenuLayer = subLayers[10];

    const float W = designSize.width, H = designSize.height;
    adBarSprite = Sprite::create("ui_ad.png");
    if (adBarSprite) {
        adBarSprite->setAnchorPoint(Vec2(0, 1));
        adBarSprite->setPosition(0, H);
        float w = adBarSprite->getContentSize().width;
        // Stretches the strip across the hall: a picture 320 wide in a hall 640 wide gets scale 2.
        // The check avoids a division by zero.
        if (w > 0) adBarSprite->setScaleX(W / w);
        adBarSprite->setVisible(false);
        topbarLayer->addChild(adBarSprite, 1);
    }

    // As long as this key reads 0, the stored level is set to 1. It has to happen before
    // readPlayerLevel(), so that the level read next already reflects it.
    if (readSetting(GameKeys::My_Level_Unset) == 0) writeSetting(GameKeys::My_Level, 1);
    level = readPlayerLevel();

    coins = readSetting(GameKeys::My_Coins);
    gems = readSetting(GameKeys::My_Gems);
    // The order matters from here on. The background creates the doors and locks that
    // openDoorsOfLevel() changes, and the draw supplies the peopleIndex that initPeople() needs to
    // make the figure that then walks in.
    uiInitSceneBG();
    uiTopCoinBarInit();
    openDoorsOfLevel();

    chooseDoorAndPeople();
    initPeople(peopleIndex);
    peopleEnterScene();

    // Comes after the bar, because the arrows are placed by the enter button and the level panel.
    createArrows();
    bonusButton = addBonusButton(bonusMenuLayer);
    return true;
}

// Brings the level into 1 to 4, so it can serve as the number of open doors: level 0 gives 1 and
// level 7 gives 4. The lower bound also keeps the modulo in chooseDoorAndPeople() from dividing by
// zero.
int KM_HallScene::getTableLevel() const { return std::clamp(level, 1, kDoorCount); }

// Opens doors 2 up to the table level. At level 3, doors 2 and 3 lose their lock boards and door 4
// keeps its own. Repeated calls do no harm, since a removed lock is null and is skipped. Doors are
// opened here but not locked again.
void KM_HallScene::openDoorsOfLevel() {
    const int tableLevel = getTableLevel();
    for (int door = 2; door <= kDoorCount; ++door) {
        if (tableLevel < door) continue;
        if (Sprite*& lock = doorLockSprites[door - 2]) {
            // The small lock picture is a child of the board and goes with it.
            lock->removeFromParentAndCleanup(true);
            lock = nullptr;
        }
        if (Sprite* icon = doorIcons[door - 1]) icon->setColor(Color3B(255, 255, 255));
    }
}

void KM_HallScene::uiInitSceneBG() {
    const float W = designSize.width, H = designSize.height;
    backgroundSprite = Sprite::create("ui_bg_1.jpg");
    if (!backgroundSprite) {
        logError("hall: no background picture; the doors are left out");
        // Doors, marks, icons and locks are children of the background, so none can be placed
        // without it. The strip in front of the patient is skipped as well.
        return;
    }
    const Size bgSize = backgroundSprite->getContentSize();
    backgroundSprite->setAnchorPoint(Vec2(0.5f, 0));
    // Bottom middle on the hall's bottom middle; with the separate scales for width and height the
    // picture then fills the hall exactly, even if its proportions change. The doors on it are
    // stretched along.
    backgroundSprite->setPosition(W / 2, 0);
    if (bgSize.width > 0 && bgSize.height > 0)
        backgroundSprite->setScale(W / bgSize.width, H / bgSize.height);
    bgLayer->addChild(backgroundSprite, 0);

    if (Sprite* strip = Sprite::create("ui_zz_1.png")) {
        strip->setAnchorPoint(Vec2(0.5f, 0));
        strip->setPosition(W / 2, 0);
        if (strip->getContentSize().width > 0) strip->setScaleX(W / strip->getContentSize().width);
        // z 2 puts the strip in front of the patient, who is added at 1.
        peopleLayer->addChild(strip, 2);
    }

    for (int i = 0; i < kDoorCount; ++i) {
        Sprite* door = Sprite::create(kDoorPictures[i]);
        if (door) {
            door->setPosition(kDoorPositions[i]);
            // Shown by topbarRightBottonClickCallback() when the patient sets off for this door.
            door->setVisible(false);
            backgroundSprite->addChild(door, 1);
        }
        doorSprites[i] = door;

        Sprite* mark = Sprite::create(kDoorMarkPictures[i]);
        if (mark) {
            mark->setPosition(kDoorPositions[i]);
            mark->setVisible(false);
            backgroundSprite->addChild(mark, 2);
            // The mark blinks in a 0.4 s cycle from the start but is hidden;
            // peopleEnterSceneEndCallback() reveals the one of the drawn door.
            mark->runAction(
                RepeatForever::create(Sequence::create(FadeOut::create(0.2f), FadeIn::create(0.2f))));
        }
        doorMarkSprites[i] = mark;

        const float doorHeight = door ? door->getContentSize().height : 0;
        Sprite* icon = Sprite::create(engine::format("ui_dooric_%d.png", i + 1));
        if (icon) {
            icon->setAnchorPoint(Vec2(0.5f, 0));
            // The icon's foot is set a little under the door's top edge. For door 1 with a picture
            // 200 high that is 639 + 100 - 20 = 719. At z 0 the icon is behind the door picture
            // (1), which covers that overlap when shown.
            icon->setPosition(kDoorPositions[i].x,
                              kDoorPositions[i].y + doorHeight / 2 - kDoorIconDrop[i]);
            backgroundSprite->addChild(icon, 0);
            if (i > 0) icon->setColor(kClosedIconColor);
        }
        doorIcons[i] = icon;

        // Door 1 is open from the start and gets no board.
        if (i == 0) continue;
        Sprite* board = Sprite::create(kDoorLockPictures[i - 1]);
        if (board) {
            board->setPosition(kDoorPositions[i].x, kDoorPositions[i].y + 40);
            backgroundSprite->addChild(board, 3);
            if (Sprite* lock = Sprite::create("ui_lock.png")) {
                // In the board's coordinates this centre is half a lock height below the bottom
                // edge, so the lock hangs from the board with its top touching it.
                lock->setPosition(board->getContentSize().width / 2,
                                  -lock->getContentSize().height / 2);
                board->addChild(lock);
            }
        }
        doorLockSprites[i - 1] = board;
    }
}

// The enter and back buttons hang below the top edge by the height of the bar's strip.
void KM_HallScene::uiTopCoinBarInit() {
    const float W = designSize.width, H = designSize.height;
    float hf = 0;
    // Made just to measure the strip's height; this sprite isn't added to the scene. If the
    // picture is missing the height counts as 0 and the buttons are centred on the top edge.
    if (Sprite* strip = Sprite::create("ui_fstd.png")) hf = strip->getContentSize().height;

    enterButton = MenuItemImage::create("ui_fstd_right_1.png", "ui_fstd_right_2.png", this,
                                        menu_selector(KM_HallScene::topbarRightBottonClickCallback));
    if (enterButton) {
        enterButton->setPosition(W - enterButton->getContentSize().width / 2, H - hf);
        // Both buttons stay hidden until wordActionCallback(), so the player can't leave by them
        // while the patient is still walking in.
        enterButton->setVisible(false);
        Menu* menu = Menu::create(enterButton, nullptr);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(0, 0);
        enterLayer->addChild(menu, 1);
    }
    backButton = MenuItemImage::create("ui_fstd_left_1.png", "ui_fstd_left_2.png", this,
                                       menu_selector(KM_HallScene::topbarLeftBottonClickCallback));
    if (backButton) {
        backButton->setPosition(backButton->getContentSize().width / 2, H - hf);
        backButton->setVisible(false);
        Menu* menu = Menu::create(backButton, nullptr);
        menu->setAnchorPoint(Vec2(0, 0));
        menu->setPosition(0, 0);
        topbarLayer->addChild(menu, 2);
    }
    uiTopCoinBarPanelsInit(hf);
}

// --- the draw ---------------------------------------------------------------------------------

void KM_HallScene::chooseDoorAndPeople() {
    GameSharedService* shared = GameSharedService::getGameInstance();
    // Seeds the door, the patient and the blink pause drawn later in initPeople(). The seed is
    // whole seconds, so halls built within the same second draw alike.
    srand48(static_cast<long>(wallClockSeconds()));

    // Draws among the open doors: table level 2 gives door 1 or 2, level 1 gives door 1.
    doorIndex = static_cast<int>(lrand48() % getTableLevel()) + 1;
    // 0 means no request. A request is cleared as it is read, so it counts for one visit, and a
    // number outside 1 to 4 leaves the drawn door in place. The player's level isn't checked, so a
    // request can lead to a door that is still locked.
    if (int newDoor = shared->getNewDoorIndex(); newDoor != 0) {
        shared->setNewDoorIndex(0);
        if (isDoor(newDoor))
            doorIndex = newDoor;
        else
            logWarning("hall: requested door %d is outside 1..4; keeping door %d", newDoor, doorIndex);
    }
    shared->setCurrentDoorIndex(doorIndex);

    // Same pattern as for the door, except that the draw covers all four patients whatever the
    // level.
    peopleIndex = static_cast<int>(lrand48() % 4) + 1;
    if (int newPeople = shared->getNewPeopleIndex(); newPeople != 0) {
        shared->setNewPeopleIndex(0);
        if (newPeople >= 1 && newPeople <= 4)
            peopleIndex = newPeople;
        else
            logWarning("hall: requested patient %d is outside 1..4; keeping patient %d", newPeople,
                       peopleIndex);
    }
    // Stored for later scenes: KM_DisplayScene builds its patient's picture numbers from this
    // index.
    shared->setPeopleIndex(peopleIndex);
}

// --- the patient ------------------------------------------------------------------------------

void KM_HallScene::initPeople(int p) {
    peopleBody = Sprite::create(engine::format("hall_body_%d.png", p));
    if (!peopleBody) {
        // Keep the visit going without a figure: an empty node walks in and speaks.
        logError("hall: no picture for patient %d", p);
        // From here on peopleBody is used without null checks, so it must hold some sprite.
        peopleBody = Sprite::create();
    }
    const Size body = peopleBody->getContentSize();
    peopleBody->setAnchorPoint(Vec2(0.5f, 0));
    // Starts just outside the left edge: with the anchor in the middle, the body's right side is
    // at x 0.
    peopleBody->setPosition(-body.width / 2, kPeopleLineY);
    peopleLayer->addChild(peopleBody, 1);

    // Eyes and mouths have three pictures for each patient, beginning at 3p - 2; patient 2 uses 4,
    // 5 and 6. The first is the resting one. Heights are measured down from the body's top, so
    // they suit bodies of different height.
    peopleEye = Sprite::create(engine::format("hall_eye_%d.png", 3 * p - 2));
    if (peopleEye) {
        peopleEye->setPosition(196, body.height - 140);
        peopleBody->addChild(peopleEye);
    }
    peopleMouth = Sprite::create(engine::format("hall_mouse_%d.png", 3 * p - 2));
    if (peopleMouth) {
        peopleMouth->setPosition(199, body.height - 216);
        peopleBody->addChild(peopleMouth);
    }

    // 1, 2 or 3 seconds between blinks, drawn once and kept for the visit.
    blinkPause = static_cast<float>(lrand48() % 3 + 1);
    if (peopleEye) {
        // Runs through the three eye pictures and back in half a second, ending on the first,
        // which stays during the pause.
        Animation* blink = animationOf({3 * p - 2, 3 * p - 1, 3 * p, 3 * p - 1, 3 * p - 2},
                                       "hall_eye_%d.png");
        if (blink)
            peopleEye->runAction(RepeatForever::create(
                Sequence::create(Animate::create(blink), DelayTime::create(blinkPause))));
    }
}

// Starts the chain that brings the hall to life: walk to the middle, then
// peopleEnterSceneEndCallback() with bubble and door mark, then wordActionCallback() with the
// buttons.
void KM_HallScene::peopleEnterScene() {
    peopleBody->runAction(Sequence::create(
        JumpTo::create(kWalkSeconds, Vec2(designSize.width / 2, kPeopleLineY), kJumpHeight, kJumps),
        CallFunc::create(this, callfunc_selector(KM_HallScene::peopleEnterSceneEndCallback))));
}

void KM_HallScene::peopleEnterSceneEndCallback() {
    initWord();
    if (Sprite* mark = getDoorMarkSprite(doorIndex)) mark->setVisible(true);
}

void KM_HallScene::initWord() {
    // An earlier bubble is taken out first, so two can't be on the body at once.
    if (wordSprite) {
        wordSprite->removeFromParentAndCleanup(true);
        wordSprite = nullptr;
    }
    wordSprite = Sprite::create("ui_tskt.png");
    if (wordSprite) {
        // The bubble grows about this point near its lower left corner, which stays fixed at (310,
        // 346) on the body while the scale goes from 0.2 to 1.
        wordSprite->setAnchorPoint(Vec2(0.254f, 0.066f));
        wordSprite->setPosition(310, 346);
        wordSprite->setOpacity(0);
        wordSprite->setScale(0.2f);
        // As a child of the body the bubble moves with the patient, and z 100 keeps it over eyes
        // and mouth.
        peopleBody->addChild(wordSprite, 100);
        // Waits 0.2 s and grows for 0.3 s, so the buttons come half a second after the patient has
        // arrived.
        wordSprite->runAction(Sequence::create(
            DelayTime::create(0.2f),
            Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 1.0f)),
            CallFunc::create(this, callfunc_selector(KM_HallScene::wordActionCallback))));
        if (Sprite* text = Sprite::create(engine::format("ui_tskt_%d.png", doorIndex))) {
            text->setPosition(wordSprite->getContentSize().width / 2, 74);
            wordSprite->addChild(text);
        }
    } else {
        // Without a bubble the buttons must still come, or the player is stuck in the hall.
        logError("hall: no speech bubble picture; showing the buttons at once");
        wordActionCallback();
    }
    wordZuiAction();
}

// Makes the hall operable: enter, back and the enter arrow become visible, and the level arrow is
// decided from freshly read balances. Also called directly by initWord() when there is no bubble,
// hence the check before the pulse is started.
void KM_HallScene::wordActionCallback() {
    if (wordSprite)
        wordSprite->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f))));
    if (enterButton) enterButton->setVisible(true);
    if (backButton) backButton->setVisible(true);
    if (enterArrow) enterArrow->setVisible(true);
    applyLevelArrowRule(readSetting(GameKeys::My_Coins), readSetting(GameKeys::My_Gems));
}

void KM_HallScene::wordZuiAction() {
    if (!peopleMouth) return;
    // Ends a talking loop that may already be running, so two loops don't fight over the mouth
    // picture.
    peopleMouth->stopAllActions();
    const int p = peopleIndex;
    // Talking alternates the second and third mouth, 5 and 6 for patient 2. Resting shows the
    // first one twice, which holds it for 0.2 s. Both halves of the sequence get animations of
    // their own.
    auto talk = [p] { return animationOf({3 * p - 1, 3 * p}, "hall_mouse_%d.png"); };
    auto rest = [p] { return animationOf({3 * p - 2, 3 * p - 2}, "hall_mouse_%d.png"); };
    Animation* talkA = talk();
    Animation* talkB = talk();
    Animation* restA = rest();
    Animation* restB = rest();
    if (!talkA || !talkB || !restA || !restB) {
        logWarning("hall: mouth pictures of patient %d are missing; the mouth stays still", p);
        return;
    }
    // One round takes 4.8 s: 0.3 pause, 0.8 talk, 0.2 rest, 0.5 pause, 0.8 talk, 0.2 rest, 2.0
    // pause.
    peopleMouth->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.3f), Repeat::create(Animate::create(talkA), 4), Animate::create(restA),
        DelayTime::create(0.5f), Repeat::create(Animate::create(talkB), 4), Animate::create(restB),
        DelayTime::create(2.0f))));
}

void KM_HallScene::createArrows() {
    // Button height, the unit for the arrow's movement.
    const float he = enterButton ? enterButton->getContentSize().height : 0;
    enterArrow = Sprite::create("jiantou_1.png");
    if (enterArrow) {
        const Vec2 button = enterButton ? enterButton->getPosition() : Vec2();
        enterArrow->setAnchorPoint(Vec2(0.5f, 1));
        enterArrow->setPosition(button.x, button.y - 0.8f * he);
        enterArrow->setVisible(false);
        topbarLayer->addChild(enterArrow, 10);
        // Moves up and down under the enter button, in a cycle of 1 s. For a button 100 high the
        // arrow's top goes from 80 to 40 below the button's centre and back.
        enterArrow->runAction(RepeatForever::create(Sequence::create(
            MoveTo::create(0.3f, Vec2(button.x, button.y - 0.4f * he)), DelayTime::create(0.2f),
            MoveTo::create(0.3f, Vec2(button.x, button.y - 0.8f * he)), DelayTime::create(0.2f))));
    }

    levelArrow = Sprite::create("jiantou_1.png");
    if (levelArrow) {
        // The level panel hangs from its left edge's middle, so its centre is half a width on.
        Vec2 panel(designSize.width / 2, designSize.height);
        float panelWidth = 0, panelHeight = 0;
        // Without a level panel the arrow falls back to the middle of the top edge.
        if (levelPanel) {
            panel = levelPanel->getPosition();
            panelWidth = levelPanel->getContentSize().width;
            panelHeight = levelPanel->getContentSize().height;
        }
        const float x = panel.x + panelWidth / 2;
        levelArrow->setAnchorPoint(Vec2(0.5f, 1));
        levelArrow->setPosition(x, panel.y - 0.7f * panelHeight);
        levelArrow->setVisible(false);
        topbarLayer->addChild(levelArrow, 10);
        levelArrow->runAction(RepeatForever::create(Sequence::create(
            MoveTo::create(0.3f, Vec2(x, panel.y - 0.7f * he)), DelayTime::create(0.2f),
            MoveTo::create(0.3f, Vec2(x, panel.y - he)), DelayTime::create(0.2f))));
    }
}

// --- enter and back ---------------------------------------------------------------------------

void KM_HallScene::topbarRightBottonClickCallback(Ref*) {
    // One flag serves enter, back and the bonus button: whichever way out is taken first wins, and
    // later taps do nothing.
    if (leaving) return;
    leaving = true;
    playButtonSound();
    // The hall stays on stage for the 2 s walk, so the controls are switched off and the arrows
    // hidden at once.
    if (enterButton) enterButton->setEnabled(false);
    if (backButton) backButton->setEnabled(false);
    if (enterArrow) enterArrow->setVisible(false);
    if (levelArrow) levelArrow->setVisible(false);
    if (addCoinsButton) addCoinsButton->setEnabled(false);
    if (levelUpButton) levelUpButton->setEnabled(false);

    for (Sprite* mark : doorMarkSprites)
        if (mark) mark->setVisible(false);
    // Replaces the blinking mark with the picture of the chosen door.
    if (Sprite* door = getDoorSprite(doorIndex)) door->setVisible(true);

    if (wordSprite) {
        wordSprite->stopAllActions();
        wordSprite->removeFromParentAndCleanup(true);
        // The pointer must be cleared together with the sprite, as the other methods test it to
        // see whether a bubble exists.
        wordSprite = nullptr;
    }
    if (peopleMouth) {
        peopleMouth->stopAllActions();
        // Stopping can freeze the mouth in the middle of a word, so the resting picture is put
        // back for the walk.
        peopleMouth->setTexture(engine::format("hall_mouse_%d.png", 3 * peopleIndex - 2));
    }
    writeSetting(GameKeys::My_Door, doorIndex);
    peopleInDoorScene();
}

void KM_HallScene::peopleInDoorScene() {
    // Mirrors the start position: the patient ends just outside the right edge. In a hall 640 wide
    // a body 200 wide stops at 740.
    const float x = designSize.width + peopleBody->getContentSize().width / 2;
    peopleBody->runAction(Sequence::create(
        JumpTo::create(kWalkSeconds, Vec2(x, kPeopleLineY), kJumpHeight, kJumps),
        CallFunc::create(this, callfunc_selector(KM_HallScene::peopleInDoorSceneEndCallback))));
}

// Runs when the patient is out of sight. The same doorIndex goes into the setting and to the tip
// scene, so the two agree.
void KM_HallScene::peopleInDoorSceneEndCallback() {
    writeSetting(GameKeys::My_Door, doorIndex);
    Director::instance().replaceScene(
        TransitionCrossFade::create(kCrossFadeSeconds, KM_SelectLevelTipLayer::scene(doorIndex)));
}

void KM_HallScene::topbarLeftBottonClickCallback(Ref*) {
    if (leaving) return;
    leaving = true;
    playButtonSound();
    // Leaves at once, without the walk that the enter button starts.
    Director::instance().replaceScene(
        TransitionCrossFade::create(kCrossFadeSeconds, KM_StartScene::scene()));
}

// --- daily bonus ------------------------------------------------------------------------------

KWBonusMenuItem* KM_HallScene::addBonusButton(Layer* layer) {
    const std::string normal = TQUtilities::getBonusPath("b1.png");
    const std::string selected = TQUtilities::getBonusPath("b2.png");
    const std::string disabled = TQUtilities::getBonusPath("b3.png");
    KWBonusMenuItem* item = KWBonusMenuItem::create(normal.c_str(), selected.c_str(), disabled.c_str(),
                                                    this, menu_selector(KM_HallScene::showBonusLayer));
    if (!item) {
        logError("hall: the daily-bonus button could not be made");
        // The hall works without the button; getBonusButton() then returns null as well.
        return nullptr;
    }
    // Half its own size from the origin puts the button into the lower left corner.
    item->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    Menu* menu = Menu::create(item, nullptr);
    menu->setAnchorPoint(Vec2(0, 0));
    menu->setPosition(0, 0);
    layer->addChild(menu, 100);
    return item;
}

void KM_HallScene::showBonusLayer(Ref*) {
    // Once the hall is on its way out the chests could be torn down mid-show: no bonus now.
    if (leaving) return;
    playButtonSound();
    // Added to the running scene, not to the hall, so its z of 50 is compared with the sub-layers
    // there and covers them, the highest being 20.
    if (Scene* running = Director::instance().getRunningScene())
        if (Node* bonus = KW_BonusLayer::create()) running->addChild(bonus, 50);
}

// --- operations nothing calls -------------------------------------------------------------------

KWBonusMenuItem* KM_HallScene::getBonusButton() const {
    // A button that has been detached counts as absent, even if the pointer to it is still set.
    return bonusButton && bonusButton->getParent() ? bonusButton.get() : nullptr;
}

void KM_HallScene::bonusButtonRefresh() {
    // With no button left the pointer is cleared, and no notification is sent.
    if (!getBonusButton()) {
        bonusButton = nullptr;
        return;
    }
    const int times = readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES);
    // At a stored count of 9 the button stays but is disabled; at 10 it is removed for good.
    if (times < 10) {
        bonusButton->setEnabled(false);
    } else {
        bonusButton->removeFromParentAndCleanup(true);
        bonusButton = nullptr;
    }
    TQUtilities::sendLifeFullNotification(times == 0 ? 3600 : 86400);
}

void KM_HallScene::toMore(Ref*) {
    playButtonSound();
    QXSpread::showMoreApp();
}

void KM_HallScene::selectLevelAndPeopleCallback(Ref*) {
    if (Scene* running = Director::instance().getRunningScene())
        if (Node* chooser = SelectLevelAndPeopleLayer::create()) running->addChild(chooser, 200);
}

void KM_HallScene::onAllToolsHavedUsed() {}

// --- stage -------------------------------------------------------------------------------------

void KM_HallScene::onEnter() {
    TQIAPScene::onEnter();
    QXAD::showAD(false);
    // Added on entry and removed in onExit(), so the hall listens just while it is on stage. The
    // update right after catches up with balances that changed while it wasn't listening.
    NotificationCenter::instance().addObserver(
        this, callfuncO_selector(KM_HallScene::updateMyCoinsLabel),
        GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
    updateMyCoinsLabel(nullptr);
    QXAD::showStickee(true, 2);
}

void KM_HallScene::onExit() {
    // Must name the same notification as onEnter(), or a second entry would register the hall
    // twice.
    NotificationCenter::instance().removeObserver(this, GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
    TQIAPScene::onExit();
}

// --- lookups for the bar and tests ------------------------------------------------------------------

Sprite* KM_HallScene::getDoorSprite(int door) const {
    // Takes door numbers from 1; a number out of range gives null, as does a picture that could
    // not be loaded, so callers have to check.
    return isDoor(door) ? doorSprites[door - 1] : nullptr;
}

Sprite* KM_HallScene::getDoorMarkSprite(int door) const {
    return isDoor(door) ? doorMarkSprites[door - 1] : nullptr;
}

Sprite* KM_HallScene::getDoorLockSprite(int door) const {
    // Null for door 1, which has no lock, and for doors that openDoorsOfLevel() has already
    // opened.
    return door >= 2 && door <= kDoorCount ? doorLockSprites[door - 2] : nullptr;
}

Sprite* KM_HallScene::getDoorIcon(int door) const {
    return isDoor(door) ? doorIcons[door - 1] : nullptr;
}
