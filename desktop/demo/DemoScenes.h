// The engine demo: a home screen with a few moving sprites and buttons, and a detail screen
// that the first button pushes and the back key pops. It exercises the runner without the game.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace demo {

// Settings the demo writes, so scripts can check that its handlers ran.
constexpr const char* kDetailVisitsKey = "demo.detailVisits";
constexpr const char* kLastActionKey = "demo.lastAction";
constexpr const char* kVideosWatchedKey = "demo.videosWatched";

// Tags scripts can select by.
constexpr int kOpenButtonTag = 10;
constexpr int kVideoButtonTag = 11;
constexpr int kBallTag = 20;

class HomeLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(HomeLayer)
    bool init() override;
    // Back on the home screen asks the host whether to quit.
    void keyBackClicked() override;
    static engine::Scene* scene();

private:
    void openDetail(engine::Ref* sender);
    void playVideo(engine::Ref* sender);
};

class DetailLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(DetailLayer)
    bool init() override;
    void onEnter() override;
    void keyBackClicked() override;
    static engine::Scene* scene();
};

// The host's "video watched" report: one more in the settings and a message box.
void rewardVideoWatched();

}  // namespace demo
