// The runner's window over SDL2: the engine's SDL window context, SDL's events translated
// for the runner, and SDL message boxes. Built into the window module only.
#pragma once

#include <memory>
#include <string>

#include "desktop/WindowBackend.h"
#include "engine/platform/desktop/window/SdlWindowContext.h"

namespace desktop {

class SdlWindowBackend : public WindowBackend {
public:
    // Null (logged) when SDL cannot open the window.
    static std::unique_ptr<SdlWindowBackend> create(const std::string& title, int widthPixels, int heightPixels);
    // Also ends what SDL started on the side (its desktop-bus connection).
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    bool makeCurrent() override { return window_->makeCurrent(); }
    void swapBuffers() override { window_->swapBuffers(); }
    engine::Size size() const override { return window_->size(); }

    bool pollEvent(WindowEvent* event) override;
    void dropEvents() override;
    std::unique_ptr<engine::MessageBoxBackend> makeMessageBoxBackend() override;
    bool askYesNo(const std::string& text, const std::string& title) override;

private:
    explicit SdlWindowBackend(std::unique_ptr<engine::SdlWindowContext> window) : window_(std::move(window)) {}

    std::unique_ptr<engine::SdlWindowContext> window_;
};

}  // namespace desktop
