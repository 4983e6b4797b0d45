// Static helpers of the mini-game screens: picture paths of the game folders, fill and fit
// scales, placing a design-size layer on a window edge, touch location, device tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class Node;
class Touch;
}  // namespace engine

class MiniGameUtil {
public:
    MiniGameUtil() = delete;

    // "<folder>/<name>"; a null name gives the folder alone.
    static std::string getUICommonPath(const char* name);
    static std::string getGetJumpLadderPath(const char* name);
    static std::string getJumpPath(const char* name);
    static std::string getBirdFlyPath(const char* name);
    static std::string getBreakOutPath(const char* name);
    static std::string getCardMemoryPath(const char* name);
    static std::string getFindDiffPath(const char* name);
    static std::string getFishingPath(const char* name);
    static std::string getSortingPath(const char* name);
    static std::string getWhackBooPath(const char* name);
    static std::string getGetThingPath(const char* name);

    // The uniform scale at which `size` covers the window: max of the two ratios. 1 for a
    // size with a side that is not positive.
    static float calculateFillScaleTimes(const engine::Size& size);
    // The uniform scale at which `size` fits inside the window: min of the two ratios. 1 for
    // a size with a side that is not positive.
    static float calculateFitScaleTimes(const engine::Size& size);

    // Anchor (0, 0), scale = calculateFitScaleTimes(size), then the position on that edge or
    // corner of the window. A null layer is ignored.
    static void scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToRightbottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToLeftTop(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToRightTop(engine::Node* layer, const engine::Size& size);

    // The first touch's location in `node`'s space; (0, 0) for no touch or no node.
    static engine::Vec2 getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches,
                                                   engine::Node* node);

    // "%d" of the value.
    static std::string convertIntToString(int value);

    // Device tests; all false on Android.
    static bool isIpad();
    static bool shouldShowHighRetinaImages();
    static bool isPhoneRetina();
};
