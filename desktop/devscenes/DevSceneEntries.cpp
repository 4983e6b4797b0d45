// Registers each development scene as a runner entry ("--entry devscene_HelloWorld"), so that
// a developer can open the scenes that nothing in the game opens.
#include <memory>

#include "desktop/AppEntry.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/devscenes/HelloWorld.h"
#include "game/devscenes/HelloWorld2.h"
#include "game/devscenes/LabelTest.h"
#include "game/devscenes/SpineTestA.h"
#include "game/devscenes/SpineTestB.h"
#include "game/devscenes/SpineTestC.h"
#include "game/devscenes/SpineTestD.h"
#include "game/devscenes/SpineTestE.h"

namespace {

// One scene on the design area the game uses, at the game's content scale.
class DevSceneEntry : public desktop::AppEntry {
public:
    explicit DevSceneEntry(engine::Scene* (*makeScene)()) : makeScene_(makeScene) {}

    bool start() override {
        engine::Director& director = engine::Director::instance();
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(0.5f);
        engine::Scene* scene = makeScene_();
        if (!scene) return false;
        director.runWithScene(scene);
        return true;
    }

private:
    engine::Scene* (*makeScene_)();
};

template <engine::Scene* (*makeScene)()>
std::unique_ptr<desktop::AppEntry> entryFor() {
    return std::make_unique<DevSceneEntry>(makeScene);
}

}  // namespace

MORVANE_REGISTER_APP_ENTRY(devscene_HelloWorld, -1, entryFor<&HelloWorld::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_HelloWorld2, -1, entryFor<&HelloWorld2::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_LabelTest, -1, entryFor<&LabelTest::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_SpineTestA, -1, entryFor<&SpineTestA::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_SpineTestB, -1, entryFor<&SpineTestB::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_SpineTestC, -1, entryFor<&SpineTestC::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_SpineTestD, -1, entryFor<&SpineTestD::createScene>)
MORVANE_REGISTER_APP_ENTRY(devscene_SpineTestE, -1, entryFor<&SpineTestE::createScene>)
