/*
 * Keeps the live delegate, the requested GL attributes and the installed factory as process-wide
 * state. A delegate registers itself on construction and unregisters on destruction, and
 * setFactory has to run before create can produce one.
 */
#include "engine/director/Application.h"

#include <cassert>

#include "engine/core/Log.h"

namespace engine {
namespace {
Application* gInstance = nullptr;
GLContextAttrs gAttrs;
Application::Factory& factory() {
    static Application::Factory f;
    return f;
}
}  // namespace

Application::Application() {
    assert(gInstance == nullptr && "only one application delegate may exist");
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return gAttrs; }

void Application::setFactory(Factory f) { factory() = std::move(f); }

std::unique_ptr<Application> Application::create() {
    // Calling an empty std::function would throw, so a missing factory is logged and gives null.
    if (!factory()) {
        logError("Application::create: no application factory installed");
        return nullptr;
    }
    return factory()();
}

}  // namespace engine
