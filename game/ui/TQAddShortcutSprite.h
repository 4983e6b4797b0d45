// The add-to-home-screen button. Not built yet: an empty node of zero size stands where it will be.
#pragma once

#include "engine/scene/Node.h"

class TQAddShortcutSprite : public engine::Node {
public:
    static TQAddShortcutSprite* create();
    bool init() override;

    TQAddShortcutSprite() = default;
};
