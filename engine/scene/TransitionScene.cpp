// Timing of a transition and the hand-over of the incoming scene.
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!incoming) {
        logError("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = incoming;
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
    onProgress(0);
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Dropped before the end: the incoming scene was never handed over.
    if (!finished_ && inScene_->isRunning()) inScene_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!finished_) inScene_->cleanup();
    outScene_ = nullptr;
    releasePictures();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // A small tolerance so that n frames of 1/60 s end a transition of n/60 s.
    if (elapsed_ + 1e-6 >= duration_) {
        finished_ = true;
        unscheduleUpdate();
        onProgress(1);
        outScene_ = nullptr;
        releasePictures();
        Director::instance().finishTransition(this);
        return;
    }
    onProgress(getProgress());
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (outScene_) outScene_->visit(renderer, parentToWorld);
    inScene_->visit(renderer, parentToWorld);
}

RenderTarget* TransitionScene::drawOffscreen(Renderer& renderer, Scene* scene,
                                             const AffineTransform& parentToWorld, int slot) {
    if (!scene || slot < 0 || slot > 1) {
        assert(slot >= 0 && slot <= 1 && "TransitionScene: offscreen slot out of range");
        return nullptr;
    }
    const Size viewport = renderer.getViewportSize();
    const int width = int(std::lround(viewport.width));
    const int height = int(std::lround(viewport.height));
    if (!renderer.isReady() || width <= 0 || height <= 0) return nullptr;
    RefPtr<RenderTarget>& picture = pictures_[slot];
    if (!picture || picture->getPixelsWide() != width || picture->getPixelsHigh() != height) {
        picture = RenderTarget::create(width, height);
    }
    if (!picture || !picture->clear(Color4F(0, 0, 0, 0))) {
        if (!warnedOffscreen_) {
            logWarning("TransitionScene: no offscreen picture of %d x %d; scenes are drawn without blending",
                       width, height);
            warnedOffscreen_ = true;
        }
        picture = nullptr;
        return nullptr;
    }
    // The same mapping as the enclosing pass, so the picture lines up pixel for pixel.
    renderer.beginRenderTarget(picture.get(), renderer.getDesignToPixels());
    scene->visit(renderer, parentToWorld);
    renderer.endRenderTarget();
    return picture.get();
}

void TransitionScene::drawPicture(Renderer& renderer, RenderTarget* picture, uint8_t opacity) {
    if (!picture || opacity == 0) return;
    const AffineTransform pixelsToDesign = renderer.getDesignToPixels().inverted();
    const float w = float(picture->getPixelsWide());
    const float h = float(picture->getPixelsHigh());
    const Color4B color = premultipliedColor(Color3B::white(), opacity);
    // The picture's rows run bottom-up, so texture row 0 is the bottom edge.
    Quad quad;
    quad.bl = {{0, 0}, color, {0, 0}};
    quad.br = {{w, 0}, color, {1, 0}};
    quad.tl = {{0, h}, color, {0, 1}};
    quad.tr = {{w, h}, color, {1, 1}};
    renderer.drawQuad(picture->getTexture(), quad, pixelsToDesign, getGlobalZOrder());
}

void TransitionScene::releasePictures() {
    pictures_[0] = nullptr;
    pictures_[1] = nullptr;
}

}  // namespace engine
