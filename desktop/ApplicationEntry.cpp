// The adapter between the runner's entry seam and the engine's application delegate.
#include "desktop/ApplicationEntry.h"

#include "engine/core/Log.h"

namespace desktop {

bool ApplicationEntry::start() {
    if (!application_) application_ = engine::Application::create();
    if (!application_) {
        engine::logError("runner: no application factory is installed");
        return false;
    }
    return application_->applicationDidFinishLaunching();
}

void ApplicationEntry::didEnterBackground() {
    if (application_) application_->applicationDidEnterBackground();
}

void ApplicationEntry::willEnterForeground() {
    if (application_) application_->applicationWillEnterForeground();
}

}  // namespace desktop
