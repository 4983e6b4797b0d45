// The refresh node and the installed-app test of the cross-promotion choice.
#include "game/app/WeakListener.h"

#include "engine/scheduler/Scheduler.h"
#include "game/app/AppConfig.h"
#include "game/app/CustomCBData.h"
#include "game/app/QXSpread.h"

bool WeakListener::init() { return engine::Node::init(); }

void WeakListener::refreshConfig() {
    // The zero repeat count with a delay gives one call. The scheduler is used directly because
    // this node is never part of a running scene.
    engine::Scheduler::instance().schedule(schedule_selector(WeakListener::doRefreshConfig), this,
                                           0.0f, 0, kRefreshDelay, false);
}

void WeakListener::doRefreshConfig(float) { AppConfig::getInstance()->refreshConfig(); }

// The host gets a pointer into the entry's own string, so the entry must stay unchanged until the
// call returns.
bool WeakListener::checkAppIsInstall(const CustomCBData& data) {
    return QXSpread::isAppInstalled(data.bundleId.c_str());
}
