// Runs an engine::Application (the program's delegate) as a runner entry.
#pragma once

#include <memory>

#include "desktop/AppEntry.h"
#include "engine/director/Application.h"

namespace desktop {

class ApplicationEntry : public AppEntry {
public:
    // Null uses engine::Application::create() (the installed factory) at start.
    explicit ApplicationEntry(std::unique_ptr<engine::Application> application = nullptr)
        : application_(std::move(application)) {}

    bool start() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

private:
    std::unique_ptr<engine::Application> application_;
};

}  // namespace desktop
