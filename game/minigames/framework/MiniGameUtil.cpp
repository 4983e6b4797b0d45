// Mini-game paths, scales, edge placement and device tests.
#include "game/minigames/framework/MiniGameUtil.h"

#include "engine/core/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace {

// Joins the two parts with a slash: "MiniGames/Jump" and "a.png" give "MiniGames/Jump/a.png". The
// null check matters because a null pointer must not reach a %s.
std::string folderPath(const char* folder, const char* name) {
    return engine::format("%s/%s", folder, name ? name : "");
}

bool hasArea(const engine::Size& size) {
    // Both sides must be above zero, as the scale functions divide by them.
    return size.width > 0 && size.height > 0;
}

engine::Size window() {
    // Read afresh on each call, so a changed window size is picked up the next time a layer is
    // placed.
    return engine::Director::instance().getWinSize();
}

engine::TargetPlatform platform() {
    return engine::Director::instance().getTargetPlatform();
}

// Anchor (0, 0) and the fit scale; answers the scaled size.
engine::Size fitLayer(engine::Node* layer, const engine::Size& size) {
    // With the anchor at (0, 0), the position a caller sets afterwards is the layer's lower left
    // corner, whatever the scale. The returned size is what the layer covers in the window, which
    // callers need for centring or for placing against the right or top edge. A size without area
    // keeps scale 1 and comes back unchanged.
    const float s = MiniGameUtil::calculateFitScaleTimes(size);
    layer->setAnchorPoint(engine::Vec2(0, 0));
    layer->setScale(s);
    return engine::Size(size.width * s, size.height * s);
}

}  // namespace

// These getters differ just in their folder. They build the path and do not check that the file
// exists.
std::string MiniGameUtil::getUICommonPath(const char* name) { return folderPath("MiniGames/UICommon", name); }
std::string MiniGameUtil::getGetJumpLadderPath(const char* name) { return folderPath("MiniGames/JumpLadder", name); }
std::string MiniGameUtil::getJumpPath(const char* name) { return folderPath("MiniGames/Jump", name); }
std::string MiniGameUtil::getBirdFlyPath(const char* name) { return folderPath("MiniGames/BirdFly", name); }
std::string MiniGameUtil::getBreakOutPath(const char* name) { return folderPath("MiniGames/BreakOut", name); }
std::string MiniGameUtil::getCardMemoryPath(const char* name) { return folderPath("MiniGames/CardMemory", name); }
std::string MiniGameUtil::getFindDiffPath(const char* name) { return folderPath("MiniGames/FindDifferences", name); }
std::string MiniGameUtil::getFishingPath(const char* name) { return folderPath("MiniGames/Fishing", name); }
std::string MiniGameUtil::getSortingPath(const char* name) { return folderPath("MiniGames/Sorting", name); }
std::string MiniGameUtil::getWhackBooPath(const char* name) { return folderPath("MiniGames/WhackBoo", name); }
std::string MiniGameUtil::getGetThingPath(const char* name) { return folderPath("MiniGames/GetThing", name); }

float MiniGameUtil::calculateFillScaleTimes(const engine::Size& size) {
    if (!hasArea(size)) return 1.0f;
    const engine::Size win = window();
    const float x = win.width / size.width;
    const float y = win.height / size.height;
    // The larger ratio covers the window and may overhang it: 400 by 600 in an 800 by 1500 window
    // has ratios 2 and 2.5, and 2.5 gives 1000 by 1500.
    return x > y ? x : y;
}

float MiniGameUtil::calculateFitScaleTimes(const engine::Size& size) {
    if (!hasArea(size)) return 1.0f;
    const engine::Size win = window();
    const float x = win.width / size.width;
    const float y = win.height / size.height;
    // The smaller ratio keeps both sides inside: the same 400 by 600 at scale 2 gives 800 by 1200,
    // leaving 300 free in height.
    return x < y ? x : y;
}

void MiniGameUtil::scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    fitLayer(layer, size);
    layer->setPosition(0, 0);
}

void MiniGameUtil::scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    const engine::Size scaled = fitLayer(layer, size);
    // Half the spare width goes on each side. In a 1000 by 1200 window, 400 by 600 scales to 800
    // by 1200 and starts at 500 - 400 = 100.
    layer->setPosition(window().width / 2 - scaled.width / 2, 0);
}

void MiniGameUtil::scaleLayerToRightbottom(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    const engine::Size scaled = fitLayer(layer, size);
    // All the spare width goes to the left: 1000 - 800 = 200 in the same window.
    layer->setPosition(window().width - scaled.width, 0);
}

void MiniGameUtil::scaleLayerToLeftTop(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    const engine::Size scaled = fitLayer(layer, size);
    // y grows upwards, so the top edge is reached by lifting the layer by the spare height.
    layer->setPosition(0, window().height - scaled.height);
}

void MiniGameUtil::scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    const engine::Size scaled = fitLayer(layer, size);
    const engine::Size win = window();
    layer->setPosition(win.width / 2 - scaled.width / 2, win.height - scaled.height);
}

void MiniGameUtil::scaleLayerToRightTop(engine::Node* layer, const engine::Size& size) {
    if (!layer) return;
    const engine::Size scaled = fitLayer(layer, size);
    const engine::Size win = window();
    layer->setPosition(win.width - scaled.width, win.height - scaled.height);
}

engine::Vec2 MiniGameUtil::getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches,
                                                      engine::Node* node) {
    // The (0, 0) returned here cannot be told apart from a touch at the node's origin.
    if (touches.empty() || !touches.front() || !node) return engine::Vec2();
    // View coordinates have y pointing down, so they are turned into GL coordinates before the
    // node's own position and scale are undone.
    const engine::Vec2 gl = engine::Director::instance().convertToGL(touches.front()->getLocationInView());
    return node->convertToNodeSpace(gl);
}

std::string MiniGameUtil::convertIntToString(int value) {
    return engine::format("%d", value);
}

bool MiniGameUtil::isIpad() {
    return platform() == engine::TargetPlatform::iPad;
}

bool MiniGameUtil::shouldShowHighRetinaImages() {
    // An iPad qualifies at any window width; an iPhone must be wider than 320, so exactly 320
    // answers false.
    if (platform() == engine::TargetPlatform::iPad) return true;
    return platform() == engine::TargetPlatform::iPhone && window().width > 320;
}

bool MiniGameUtil::isPhoneRetina() {
    // The comparison is strict: a window 960 high answers false, one 1136 high answers true.
    return platform() == engine::TargetPlatform::iPhone && window().height > 960;
}
