// The global design sizes and the rule that fits the portrait design to a frame.
#include "game/app/AppGlobals.h"

#include <cmath>

#include "engine/core/Log.h"

engine::Size kSizeDevice{640, 960};
engine::Size kMiniGameSizeDevice{640, 960};

engine::Size designSizeForFrame(const engine::Size& framePixels) {
    const float baseWidth = 640.0f, baseHeight = 960.0f;
    const float w = framePixels.width, h = framePixels.height;
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        engine::logWarning("designSizeForFrame: unusable frame %g x %g, keeping 640 x 960",
                           static_cast<double>(w), static_cast<double>(h));
        return {baseWidth, baseHeight};
    }
    // Wider than 2:3 keeps the height; narrower keeps the width.
    if (w / h >= baseWidth / baseHeight) return {baseHeight * (w / h), baseHeight};
    return {baseWidth, baseWidth * (h / w)};
}
