// Small static services shared by many screens: touch conversion, platform tests, digit
// fonts, screenshots, reminder scheduling, level-up costs and coin accessors.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/ui/KWImageLabelSprite.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

class KWImageLabelSpriteFormated;

class TQUtilities {
public:
    TQUtilities() = delete;

    // The touch's view location converted to GL coordinates, then into `node`'s space.
    // A null touch or node answers (0, 0).
    static engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node);

    // Platform tests (Android never qualifies).
    // False on Android, false on iPhone with a frame at most 320 wide, true otherwise.
    static bool isShowHighRetinaImages();
    // True only on iPad.
    static bool isIpadShow();
    // True on iPad, or on iPhone with a window wider than 320.
    static bool shouldShowHighRetinaImages();

    static std::string convertIntToString(int value);
    // The stamina test in front of the mini-game menu; stamina never runs short.
    static bool doWithTiLiNotEnough() { return false; }

    // Number labels with the "ui_fstd_lvsz_" and "ui_gold_" digit sets (digit d shows picture
    // d + 1); null when the label cannot be created.
    static KWImageLabelSpriteFormated* font_gk_number(KWImageLabelSpriteFileType fileType,
                                                      KWImageLabelSpriteTextAlignment alignment,
                                                      unsigned maxLength, unsigned remainder);
    static KWImageLabelSpriteFormated* font_coins_number(KWImageLabelSpriteFileType fileType,
                                                         KWImageLabelSpriteTextAlignment alignment,
                                                         unsigned maxLength, unsigned remainder);

    // Called once with the outcome and the full path of the file (meant to be) written.
    using ScreenshotCallback = std::function<void(bool succeeded, const std::string& fullPath)>;
    // Draws `nodes` (null: none) in order into a window-sized picture and saves it as a PNG
    // with alpha under `fileName` in the writable directory. The callback runs on the main
    // thread after the file was written or the save failed; a save refused at once (no
    // renderer, bad name) answers false and the callback still runs, with failure.
    static bool saveScreenToFile(const char* fileName, const std::vector<engine::Node*>* nodes,
                                 const ScreenshotCallback& callback);

    // True when the GPU offers both non-power-of-two textures and PVRTC compression.
    static bool isGlVersionCorrect();
    static int getCurrentLanguage() { return 0; }
    // "bonus/<name>".
    static std::string getBonusPath(const char* name);

    // Schedules the three daily-bonus reminders `seconds` ahead while at most 9 bonuses
    // were collected ("TORVALE_CURRENT_BONUS_TIMES"), cancels them otherwise.
    static void sendLifeFullNotification(int seconds);

    // Cost of reaching level 2, 3 or 4; 0 for any other level.
    static int getLevelUpNeedCoins(int level);
    static int getLevelUpNeedGems(int level);

    // "My_Coins"; the setter flushes and posts "NOTIFICATION_COINS_NUM_CHANGE".
    static int getMyCoins();
    static void setMyCoins(int coins);

    // The larger of window width / width and window height / height: the uniform scale at
    // which a picture of `size` covers the window. 1 for an empty size.
    static float calculateFillScaleTimes(const engine::Size& size);
};
