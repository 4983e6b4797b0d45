// A prompt picture that blinks in place or acts out a drag (tilt, travel, snap back), so the
// player sees which gesture to make.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

class RV_PromptSp : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static RV_PromptSp* spriteWithFileName(const char* fileName);

    void setShow(bool value) { show = value; }
    bool getShow() const { return show; }

    // Places the sprite at `point`; nothing else is remembered.
    void setPromptPoint(const engine::Vec2& point);
    // Forever: fade in 0.3 s, wait 0.1 s, fade out 0.5 s, wait 0.1 s.
    void promptPlayBlinkAnimation();
    // Forever, hanging from its top-left corner: tilt -15 degrees, travel to `to`, snap back
    // upright to `from`, rest. Callers place the sprite at `from` first.
    void promptPlayMoveAnimaton(const engine::Vec2& from, const engine::Vec2& to);

    RV_PromptSp() = default;

protected:
    bool show = true;
};
