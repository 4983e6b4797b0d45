// The fishing game: a line with a hook swings from above a boat; a tap drops the hook, a
// catch of a fish or a shell is reeled in and thrown into the boat for points; 45 s of play.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/minigames/framework/MiniGameBaseLayer.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class MiniGameCommomBgLayer;

// The game layer (a layer, despite its name); scene() builds the scene around it. Its
// play state is public: the fish, shells and bubbles read and change it.
class MiniGameFishingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    enum HookState { kSwingUp = 0, kSwingDown = 1, kDropping = 2, kReeling = 3 };
    static constexpr const char* kHighScoreKey = "GAME_FISHING_HIGHSCORE";
    // The full-score row the reward is reckoned by: no menu gives this game an id of its own.
    static constexpr int kRewardGameId = 8;
    static constexpr int kTimeLimitFrames = 2700;
    static constexpr int kStartFish = 5;
    static constexpr float kReelSoundSeconds = 2.0f;

    // HUD and game layer (no background layer), then the count-down. Null (logged) when the
    // game layer cannot be made.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MiniGameFishingScene)
    MiniGameFishingScene() = default;
    ~MiniGameFishingScene() override;

    bool init() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void goStart() override;
    void ToResult() override;

    void initCountDownLayer();
    void addOneFishToScene();
    void addShelleToScene();
    void addBubbleToScene();
    void playSoundLagan();
    void stopSoundLagan();
    void _playSoundLagan(float dt);
    void GameTimeUpdate();
    void fishHookUpdate();

    // --- play state ------------------------------------------------------------------------
    engine::WeakNodePtr<MiniGameCommomBgLayer> hudLayer;  // owned by the scene
    int gameState = 0;
    int timeLimitFrames = kTimeLimitFrames;
    int frameCount = 0;
    int score = 0;
    int highScore = 0;
    bool isHighRetina = false;
    int pixelScale = 1;
    float seaTopY = 0;
    engine::WeakNodePtr<engine::Sprite> fishingLine;  // child of the layer
    engine::WeakNodePtr<engine::Sprite> fishHook;     // child of the layer
    engine::Size hookSize, lineSize;
    engine::Vec2 linePivot;
    engine::Vec2 liftPoint;
    engine::Vec2 boatDropPoint;
    float hookRestY = 0;
    float swingAngle = 0;
    float lineScale = 25;
    float reelSpeed = 1.0f;
    int hookState = kSwingUp;
    bool isHooked = false;
    int resumeSwingState = kSwingUp;
    int specialFishFrames = 0;
    int specialFishInterval = 0;
    int shellFrames = 0;
    int shellInterval = 0;
    int shellCount = 0;
    int bubbleInterval = 0;
    int bubbleFrames = 0;
    int reelSoundId = -1;
    bool pauseSeen = false;
};
