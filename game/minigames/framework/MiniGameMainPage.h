// The mini-game menu's scene factory. This build has no game list yet: the page shows its
// background and a close button that pops the menu, so the scene that pushed it runs again;
// the back key asks the host for its exit confirmation, as on every other screen.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class MiniGameMainPage : public engine::Layer {
public:
    // A new scene holding the menu, for the caller to push. The int is not read (callers
    // pass 4); with `keepProp` false the mini-game prop record is cleared first.
    static engine::Scene* scene(int unused, bool keepProp);

    ENGINE_CREATE_FUNC(MiniGameMainPage)
    MiniGameMainPage() = default;
    bool init() override;

    // Pops the menu's scene.
    void closeMainPage(engine::Ref* sender);
    // The back key (6) asks the host for its exit confirmation; other keys are ignored.
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;

    static constexpr int kCloseMenuTag = 10;
};
