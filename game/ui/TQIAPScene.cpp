// Shared buttons of the surgery game's screens.
#include "game/ui/TQIAPScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/services/AudioEngine.h"
#include "game/app/LoadAhead.h"
#include "game/app/QXSpread.h"
#include "game/minigames/framework/MiniGameMainPage.h"
#include "game/ui/TQUtilities.h"

namespace {

// 0.1 -> 1.2 on the first beat, then 1.2, 1.0, 0.8, 1.0 and a 2 s rest, forever.
void runPulse(engine::Node* item) {
    item->setScale(0.1f);
    auto* beat = engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::ScaleTo::create(0.1f, 0.8f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::DelayTime::create(2.0f), nullptr);
    if (beat) item->runAction(engine::RepeatForever::create(beat));
}

// The item in a menu of its own at (0, 0) of `parent`; null (logged) when the picture is missing.
engine::MenuItemImage* addButton(engine::Node* parent, const char* picture, engine::MenuCallback callback) {
    if (!parent) {
        engine::logWarning("TQIAPScene: no parent for the \"%s\" button", picture);
        return nullptr;
    }
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, std::move(callback));
    if (!item) return nullptr;
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    if (!menu) return nullptr;
    parent->addChild(menu, 0);
    menu->setAnchorPoint(engine::Vec2(0, 0));
    menu->setPosition(engine::Vec2(0, 0));
    return item;
}

}  // namespace

bool TQIAPScene::init() {
    return TQKeyPadScence::init();
}

void TQIAPScene::onEnter() { engine::Node::onEnter(); }

// Not at entry: during a transition the scene left still holds its pictures, and the
// next scene's set decoded beside both would raise the peak for nothing.
void TQIAPScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    LoadAhead::picturesFollowing(getClassName());
}

void TQIAPScene::showPrivacyPolicy() {
    QXSpread::showPrivacyPolicy();
}

engine::MenuItemImage* TQIAPScene::addPrivacyPolicyButton(engine::Node* parent) {
    return addButton(parent, "common/privacy.png", [this](engine::Ref*) { showPrivacyPolicy(); });
}

engine::MenuItemImage* TQIAPScene::addMiniGameButton(engine::Node* layer) {
    engine::MenuItemImage* item =
        addButton(layer, "common/ui_gift.png", [this](engine::Ref* sender) { showMiniGames(sender); });
    if (item) runPulse(item);
    engine::AudioEngine::instance().stopAllEffects();
    return item;
}

void TQIAPScene::showMiniGames(engine::Ref*) {
    if (TQUtilities::doWithTiLiNotEnough()) return;
    engine::AudioEngine::instance().stopAllEffects();
    engine::Scene* menu = MiniGameMainPage::scene(4, false);
    if (!menu) {
        engine::logWarning("TQIAPScene: the mini-game menu could not be built");
        return;
    }
    engine::Director::instance().pushScene(menu);
}

engine::MenuItemImage* TQIAPScene::addBatteryButton(engine::Node* layer) {
    engine::MenuItemImage* item =
        addButton(layer, "ui_battery_icon.png", [this](engine::Ref* sender) { showBatteryAlert(sender); });
    if (item) runPulse(item);
    return item;
}

void TQIAPScene::showBatteryAlert(engine::Ref*) {
    QXSpread::showChargingBoostAlert();
}
