// A node that is never put in a scene: the target of the delayed configuration refresh, so
// the refresh runs whichever scene is showing.
#pragma once

#include "engine/scene/Node.h"

class CustomCBData;

class WeakListener : public engine::Node {
public:
    // Seconds between a return from the background and the refresh it asks for.
    static constexpr float kRefreshDelay = 0.4f;

    ENGINE_CREATE_FUNC(WeakListener)
    bool init() override;

    // Runs doRefreshConfig once, 0.4 s from now; asked again while one is pending, the
    // pending one stays as it is (no second refresh, no later time).
    void refreshConfig();
    void doRefreshConfig(float dt);

    // Whether the host reports the entry's app as installed; false when it cannot tell.
    static bool checkAppIsInstall(const CustomCBData& data);
};
