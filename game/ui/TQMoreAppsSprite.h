// The more-apps button. Not built yet: an empty node of zero size stands where it will be.
#pragma once

#include "engine/scene/Node.h"

class TQMoreAppsSprite : public engine::Node {
public:
    static TQMoreAppsSprite* create();
    bool init() override;

    TQMoreAppsSprite() = default;
};
