// A sprite carrying two flags for its owner; its fade-out operations are deliberately inert.
#pragma once

#include "engine/scene/Sprite.h"

class RV_Element : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static RV_Element* spriteWithFileName(const char* fileName);

    void setShow(bool value) { show = value; }
    bool getShow() const { return show; }
    void setHaveChild(bool value) { haveChild = value; }
    bool getHaveChild() const { return haveChild; }

    // Kept so that callers written for the fading marked sprite compile; they change nothing.
    void startFadeout() {}
    void reduceOpacity() {}
    void pauseFadeout() {}

    RV_Element() = default;

protected:
    bool show = true;
    bool haveChild = false;
};
