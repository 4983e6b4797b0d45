// The partner-site button: letter layout on the arc or the row, the travelling pop, the
// start button and the grow-in.
#include "game/ui/TQ3355kSprite.h"

#include <cmath>
#include <numbers>

#include "engine/actions/Actions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "game/app/QXFacades.h"

using namespace engine;

namespace {

constexpr float kLetterSpacing = 0.8f;  // letters overlap by a fifth of their width
constexpr float kPopStep = 0.1f;         // from one letter's pop to the next

// Wait `delay`, pop to 2.0 and back, then rest so that every letter's period is the same.
void runWave(Sprite* letter, float delay, float startDelay) {
    letter->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(delay), ScaleTo::create(0.1f, 2.0f), ScaleTo::create(0.1f, 1.0f),
        DelayTime::create(startDelay + 0.9f - delay), nullptr)));
}

}  // namespace

TQ3355kSprite* TQ3355kSprite::create() {
    auto* sprite = new (std::nothrow) TQ3355kSprite();
    if (!sprite || !sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setAnimStartDelay(1.4f);
    sprite->setOffsetAlpha(0);
    sprite->setRadius(72);
    // No anchor is set: the letters and the button are laid out about the widget's origin,
    // where the scenes place it, and an anchor would shift them by half the button's size.
    sprite->initSprite();
    sprite->initMenu();
    sprite->autorelease();
    return sprite;
}

TQ3355kSprite* TQ3355kSprite::create(float offsetAlpha, float radius, float animStartDelay) {
    auto* sprite = new (std::nothrow) TQ3355kSprite();
    if (!sprite || !sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setAnimStartDelay(animStartDelay);
    sprite->setOffsetAlpha(offsetAlpha);
    sprite->setRadius(radius);
    sprite->initSprite();
    sprite->autorelease();
    return sprite;
}

bool TQ3355kSprite::init() { return Node::init(); }

const Size& TQ3355kSprite::getContentSize() const {
    return startItem ? startItem->getContentSize() : Node::getContentSize();
}

Sprite* TQ3355kSprite::getLetter(int index) const {
    if (index < 0 || index >= kLetterCount) return nullptr;
    return letterSprites[static_cast<size_t>(index)];
}

void TQ3355kSprite::initSprite() {
    std::array<float, kLetterCount> widths{};
    float total = 0;
    for (int i = 0; i < kLetterCount; ++i) {
        Sprite* letter = Sprite::create(engine::format("3355k/%d.png", i + 1));
        letterSprites[static_cast<size_t>(i)] = letter;
        if (!letter) continue;  // logged by the engine; the others keep their places
        letter->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(letter);
        letter->setScale(0);
        widths[static_cast<size_t>(i)] = letter->getContentSize().width;
        total += kLetterSpacing * widths[static_cast<size_t>(i)];
    }

    float delay = animStartDelay;
    if (radius == 0) {
        float x = 0;
        for (int k = 0; k < kLetterCount; ++k) {
            const float w = widths[static_cast<size_t>(k)];
            if (Sprite* letter = letterSprites[static_cast<size_t>(k)]) {
                letter->setPosition(-total / 2 + x + w / 2, 0);
                runWave(letter, delay, animStartDelay);
            }
            x += kLetterSpacing * w;
            delay += kPopStep;
        }
        return;
    }

    const double r = radius;
    const double arc = total / r;
    const double halfPi = std::numbers::pi / 2;
    double s = 0;
    for (int k = 0; k < kLetterCount; ++k) {
        const double w = widths[static_cast<size_t>(k)];
        s += k == 0 ? w / 2 / r : (widths[static_cast<size_t>(k - 1)] / 2 + w / 2) * kLetterSpacing / r;
        const float angle = static_cast<float>((halfPi - arc / 2) + (arc - s));
        if (Sprite* letter = letterSprites[static_cast<size_t>(k)]) {
            letter->setPosition(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
            letter->setRotation(static_cast<float>((halfPi - angle) * 180 / std::numbers::pi));
            runWave(letter, delay, animStartDelay);
        }
        delay += kPopStep;
    }
}

void TQ3355kSprite::initMenu() {
    startItem = MenuItemImage::create("3355k/ui_start.png", "3355k/ui_start1.png", this,
                                      menu_selector(TQ3355kSprite::open3355kClick));
    if (startItem) {
        startItem->setPosition(0, 0);
        Menu* menu = Menu::create(startItem, nullptr);
        menu->setPosition(0, 0);
        addChild(menu, -1);
    } else {
        logWarning("TQ3355kSprite: no start button picture; the widget shows its letters only");
    }
    setScale(0);
    runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.2f, 0.8f),
                               nullptr));
}

void TQ3355kSprite::open3355kClick(Ref*) {
    AudioEngine::instance().playEffect("sub_button.mp3");
    QXSpread::open3355kUrl();
}
