// Static helpers shared by the screens.
#include "game/ui/TQUtilities.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SettingsStore.h"
#include "game/app/GameSettingsKeys.h"
#include "game/app/QXSpread.h"
#include "game/ui/KWImageLabelSpriteFormated.h"

namespace {

using engine::TargetPlatform;

// Wraps engine singletons and stored settings in static helpers that keep no state of their own.
// Pairs of public methods share one routine: both number fonts are built by digitFont, and both
// level prices come from levelCost. A screenshot passes through a name check, a window-sized
// texture, the drawing of the nodes and then the save. A step that fails before the save posts its
// failure to the main-thread queue, so the caller's callback hears of it there as well as through
// the false result.
TargetPlatform platform() {
    return engine::Director::instance().getTargetPlatform();
}

// Maps the characters 0 to 9 to pictures numbered from 1. With the prefix "ui_gold_", digit 0
// shows ui_gold_1.png and digit 9 shows ui_gold_10.png. Nothing but digits is mapped here, so a
// sign or separator gets no picture from this function.
KWImageLabelSpriteFormated* digitFont(const char* prefix, KWImageLabelSpriteFileType fileType,
                                      KWImageLabelSpriteTextAlignment alignment, unsigned maxLength,
                                      unsigned remainder) {
    KWImageLabelSpriteFormated* label =
        KWImageLabelSpriteFormated::create(fileType, alignment, maxLength, remainder);
    if (!label) return nullptr;
    for (int digit = 0; digit <= 9; ++digit) {
        char key[2] = {static_cast<char>('0' + digit), '\0'};
        // The longest name built from the two prefixes in use, "ui_fstd_lvsz_10.png", takes 20
        // bytes with its terminator; snprintf would cut a name that did not fit.
        char picture[64];
        std::snprintf(picture, sizeof picture, "%s%d.png", prefix, digit + 1);
        label->mapTextWithImageName(key, picture);
    }
    return label;
}

struct LevelCost {
    int coins;
    int gems;
};
// Indexed by the level to reach minus 2.
constexpr LevelCost kLevelCosts[] = {{100, 0}, {400, 40}, {1000, 120}};

// Finds the table row for a level: level 2 gives index 0 and level 4 gives index 2, while 1 (index
// -1) and 5 (index 3) are logged and answered with null. A new row widens the accepted range by
// itself, but the range in the message is written by hand.
const LevelCost* levelCost(int level) {
    int index = level - 2;
    if (index < 0 || index >= static_cast<int>(std::size(kLevelCosts))) {
        engine::logWarning("TQUtilities: no level-up cost for level %d (only 2 to 4)", level);
        return nullptr;
    }
    return &kLevelCosts[index];
}

// Reports a screenshot that could not even start, on the main thread like a finished one.
void reportFailureLater(const TQUtilities::ScreenshotCallback& callback, const std::string& path) {
    // Both values are captured as copies, because the references passed in may be gone when the
    // queue runs this.
    engine::MainThreadQueue::instance().post([callback, path] {
        // Calling an empty std::function throws, so a caller that passed no callback is skipped.
        if (callback) callback(false, path);
    });
}

}  // namespace

engine::Vec2 TQUtilities::getPointInParentNode(engine::Touch* touch, engine::Node* node) {
    if (!touch || !node) return engine::Vec2();
    engine::Vec2 gl = engine::Director::instance().convertToGL(touch->getLocationInView());
    return node->convertToNodeSpace(gl);
}

// Reads the frame size, where shouldShowHighRetinaImages reads the window size, so the two can
// disagree on the same iPhone. They also differ by default: a platform not named here answers
// true, there false.
bool TQUtilities::isShowHighRetinaImages() {
    switch (platform()) {
        case TargetPlatform::Android:
            return false;
        case TargetPlatform::iPhone:
            return engine::Director::instance().getFrameSize().width > 320;
        default:
            return true;
    }
}

bool TQUtilities::isIpadShow() {
    return platform() == TargetPlatform::iPad;
}

bool TQUtilities::shouldShowHighRetinaImages() {
    switch (platform()) {
        case TargetPlatform::iPad:
            return true;
        case TargetPlatform::iPhone:
            return engine::Director::instance().getWinSize().width > 320;
        default:
            return false;
    }
}

std::string TQUtilities::convertIntToString(int value) {
    return std::to_string(value);
}

KWImageLabelSpriteFormated* TQUtilities::font_gk_number(KWImageLabelSpriteFileType fileType,
                                                        KWImageLabelSpriteTextAlignment alignment,
                                                        unsigned maxLength, unsigned remainder) {
    return digitFont("ui_fstd_lvsz_", fileType, alignment, maxLength, remainder);
}

KWImageLabelSpriteFormated* TQUtilities::font_coins_number(KWImageLabelSpriteFileType fileType,
                                                           KWImageLabelSpriteTextAlignment alignment,
                                                           unsigned maxLength, unsigned remainder) {
    return digitFont("ui_gold_", fileType, alignment, maxLength, remainder);
}

bool TQUtilities::saveScreenToFile(const char* fileName, const std::vector<engine::Node*>* nodes,
                                   const ScreenshotCallback& callback) {
    // A std::string must not be built from a null pointer, so a null name becomes an empty one and
    // goes through the same name check.
    std::string name = fileName ? fileName : "";
    if (!engine::RenderTexture::isPlainFileName(name)) {
        engine::logWarning("TQUtilities: refusing screenshot name \"%s\"", name.c_str());
        reportFailureLater(callback, name);
        return false;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    // The casts through int drop fractions, so a window 360.5 wide gives a texture 360 wide.
    engine::RefPtr<engine::RenderTexture> texture =
        engine::RenderTexture::create(static_cast<float>(static_cast<int>(window.width)),
                                      static_cast<float>(static_cast<int>(window.height)));
    if (!texture) {
        engine::logWarning("TQUtilities: no picture for screenshot \"%s\"", name.c_str());
        reportFailureLater(callback, name);
        return false;
    }
    // A failed begin returns without calling end; the two are paired only once drawing has
    // started.
    if (!texture->begin()) {
        engine::logWarning("TQUtilities: cannot draw screenshot \"%s\" (no renderer)", name.c_str());
        reportFailureLater(callback, name);
        return false;
    }
    if (nodes) {
        for (engine::Node* node : *nodes) {
            // Null entries are skipped and the rest are still drawn, later nodes over earlier
            // ones.
            if (node) texture->visitNode(node);
        }
    }
    // Drawing has to be closed before the texture is saved.
    texture->end();
    // The completion holds the texture until the file is written.
    return texture->saveToFile(name, true, [callback, texture](bool succeeded, const std::string& path) {
        if (!succeeded) engine::logWarning("TQUtilities: screenshot \"%s\" was not saved", path.c_str());
        if (callback) callback(succeeded, path);
    });
}

bool TQUtilities::isGlVersionCorrect() {
    // The engine decodes no compressed texture formats, so PVRTC pictures are never usable.
    return false;
}

std::string TQUtilities::getBonusPath(const char* name) {
    return std::string("bonus/") + (name ? name : "");
}

void TQUtilities::sendLifeFullNotification(int seconds) {
    // The ninth collected bonus still schedules the reminders; from the tenth on they are
    // cancelled and `seconds` is not used.
    if (readSetting(GameKeys::TORVALE_CURRENT_BONUS_TIMES) <= 9) {
        QXSpread::scheduleBonusNotification(seconds);
    } else {
        QXSpread::cancelBonusNotification();
    }
}

int TQUtilities::getLevelUpNeedCoins(int level) {
    const LevelCost* cost = levelCost(level);
    return cost ? cost->coins : 0;
}

// A result of 0 does not tell a free step from an unknown level: level 2 really costs 0 gems, and
// level 7 answers 0 as well.
int TQUtilities::getLevelUpNeedGems(int level) {
    const LevelCost* cost = levelCost(level);
    return cost ? cost->gems : 0;
}

int TQUtilities::getMyCoins() {
    return readSetting(GameKeys::My_Coins);
}

// The amount is stored before the notification goes out, so an observer that calls getMyCoins
// reads the new value. It is posted even when the amount did not change, and the amount is not
// checked for range.
void TQUtilities::setMyCoins(int coins) {
    writeSetting(GameKeys::My_Coins, coins);
    engine::NotificationCenter::instance().postNotification(
        GameNotifications::NOTIFICATION_COINS_NUM_CHANGE);
}

// Takes the larger ratio so that no edge of the window stays bare. For a 320x480 window and a
// 160x320 picture the ratios are 2 and 1.5; scale 2 gives 320x640, which fills the width and
// overhangs the height.
float TQUtilities::calculateFillScaleTimes(const engine::Size& size) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(size.width > 0) || !(size.height > 0)) {
        engine::logWarning("TQUtilities: fill scale of an empty size");
        return 1.0f;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    float byWidth = window.width / size.width;
    float byHeight = window.height / size.height;
    return byWidth > byHeight ? byWidth : byHeight;
}
