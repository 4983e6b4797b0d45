// A sprite carrying two flags for its owner (the face scene marks still to be treated),
// with a self-running fade-out that removes it once fully transparent.
#pragma once

#include "engine/scene/Sprite.h"

class VLX_Element : public engine::Sprite {
public:
    // Null when the picture cannot be loaded.
    static VLX_Element* spriteWithFileName(const char* fileName);

    void setShow(bool value) { show = value; }
    bool getShow() const { return show; }
    void setHaveChild(bool value) { haveChild = value; }
    bool getHaveChild() const { return haveChild; }

    // One opacity step every 0.01 s; pausing keeps the opacity reached.
    void startFadeout();
    void pauseFadeout();
    // The fade step: lowers the opacity by 1, and at 0 stops and leaves the parent.
    void reduceOpacity(float dt);

    VLX_Element() = default;

protected:
    bool show = true;
    bool haveChild = false;
};
