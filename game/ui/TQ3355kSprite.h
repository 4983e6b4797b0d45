// The partner-site button. Not built yet: an empty node of zero size stands where it will be.
#pragma once

#include "engine/scene/Node.h"

class TQ3355kSprite : public engine::Node {
public:
    static TQ3355kSprite* create();
    bool init() override;

    TQ3355kSprite() = default;
};
