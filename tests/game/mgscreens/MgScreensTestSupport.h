// Shared fixture of the mini-game screen tests: a 640 x 960 design area at the game's content
// scale on the generated picture package, a settings file of its own, silent recording audio
// and a recording host bridge; a stand-in game layer that records what the screens tell it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/minigames/framework/MiniGameCountDownFinishedDelegate.h"
#include "game/minigames/framework/MiniGameGameOverDelegate.h"
#include "game/minigames/framework/MiniGameImageLabelSprite.h"
#include "game/minigames/framework/MiniGamePopLayer.h"
#include "game/minigames/framework/MiniGameSharedService.h"
#include "game/minigames/framework/MiniGameTapLayerFinishedDelegate.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace mgscreenstest {

// A game layer as the games write it: it counts its frames and the calls it gets, and holds
// a button over the whole window that counts the taps reaching it.
class StandInGame : public engine::Layer,
                    public MiniGameCountDownFinishedDelegate,
                    public MiniGameTapLayerFinishedDelegate,
                    public MiniGameGameOverDelegate {
public:
    ENGINE_CREATE_FUNC(StandInGame)
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* item = engine::MenuItem::create([this](engine::Ref*) { ++tapsBelow; });
        item->setContentSize(engine::Size(640, 960));
        item->setPosition(320, 480);
        engine::Menu* menu = engine::Menu::create(item, nullptr);
        menu->setPosition(0, 0);
        addChild(menu);
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++frames; }
    void goStart() override {
        ++starts;
        if (onStart) onStart();
    }
    void ToResult() override {
        ++results;
        if (onResult) onResult();
    }

    int frames = 0;
    int starts = 0;
    int results = 0;
    int tapsBelow = 0;
    std::function<void()> onStart;
    std::function<void()> onResult;
};

class MgScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDir("morvane-mgscreens");
        ASSERT_FALSE(dir.empty());
        settingsPath = dir + "/settings.txt";
        bridge = gametest::openWorld({engine::Size(640, 960), 0.5f, MORVANE_TEST_ASSETS, dir});
        audio = gametest::installSilentAudio();
        globle_GameId = 1;
        isMiniGamePractice = true;
        targetScore = 80;
        getCoin = 0;
        miniGameUnlockState = 0;
        MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
        base = gametest::runEmptyScene();
    }

    void TearDown() override {
        MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
        gametest::closeWorld();
        bridge = nullptr;
        gametest::removeTempDir(dir);
    }

    // A game scene pushed over the base scene, with a stand-in game layer at z 0, entered.
    StandInGame* pushGameScene() {
        gameScene = engine::Scene::create();
        game = StandInGame::create();
        gameScene->addChild(game, 0);
        engine::Director::instance().pushScene(gameScene);
        step();
        return game;
    }

    static void step(int frames = 1) { gametest::stepFrames(frames); }
    static void stepSeconds(float seconds) { step(gametest::framesIn(seconds)); }
    static engine::Scene* running() { return engine::Director::instance().getRunningScene(); }
    static size_t stackSize() { return engine::Director::instance().getSceneStackSize(); }

    int effectCount(const std::string& name) const { return gametest::effectCount(*audio, name); }
    std::vector<std::string> effects() const { return gametest::effectsPlayed(*audio); }
    std::vector<std::string> hostLines() const { return gametest::hostCallLines(*bridge); }
    int storedInt(const std::string& key) const { return gametest::storedInt(settingsPath, key); }

    static void tap(float x, float y) { gametest::tap(x, y, 960); }
    static void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 world = gametest::worldCentre(node);
        tap(world.x, world.y);
    }

    // The picture names of a digit label's glyphs, joined: "time_4.png time_5.png".
    static std::string glyphs(const MiniGameImageLabelSprite* label) {
        if (!label) return "<none>";
        std::string out;
        for (const auto& glyph : label->getGlyphSprites()) {
            const std::string file = glyph->getPictureFile();
            out += (out.empty() ? "" : " ") + file.substr(file.find_last_of('/') + 1);
        }
        return out;
    }

    std::string dir;
    std::string settingsPath;
    engine::DesktopJavaBridge* bridge = nullptr;
    engine::SilentAudioBackend* audio = nullptr;
    engine::Scene* base = nullptr;
    engine::Scene* gameScene = nullptr;
    StandInGame* game = nullptr;
};

}  // namespace mgscreenstest
