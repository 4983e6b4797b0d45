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
    // Made here, in the frame that asks for the transition, so its first frame does not
    // pay for a new framebuffer.
    Director& director = Director::instance();
    Scene* running = director.getRunningScene();
    if (Renderer* renderer = director.getRenderer();
        renderer && renderer->isReady() && running && needsOutgoingPicture(running))
        makePicture(int(std::lround(director.getFrameSize().width)), int(std::lround(director.getFrameSize().height)));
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

void TransitionScene::makePicture(int width, int height) {
    picture_ = nullptr;
    pictureDrawn_ = false;
    if (width <= 0 || height <= 0) return;
    // Scenes draw without depth or stencil, so the picture is colour alone.
    picture_ = RenderTarget::createColorOnly(width, height);
    // Clearing makes the framebuffer now, so the first frame only draws.
    if (picture_ && !picture_->clear(Color4F(0, 0, 0, 0))) picture_ = nullptr;
}

RenderTarget* TransitionScene::outgoingPicture(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!outScene_) return nullptr;
    const uint64_t frame = Director::instance().getTotalFrames();
    if (pictureDrawn_) return frame > pictureFrame_ && picture_ ? picture_.get() : nullptr;
    pictureDrawn_ = true;
    pictureFrame_ = frame;
    const Size viewport = renderer.getViewportSize();
    const int width = int(std::lround(viewport.width));
    const int height = int(std::lround(viewport.height));
    if (!renderer.isReady() || width <= 0 || height <= 0) return nullptr;
    if (!picture_ || picture_->getPixelsWide() != width || picture_->getPixelsHigh() != height) {
        makePicture(width, height);
        pictureDrawn_ = true;
    } else if (!picture_->clear(Color4F(0, 0, 0, 0))) {
        picture_ = nullptr;
    }
    if (!picture_) {
        if (!warnedOffscreen_) {
            logWarning("TransitionScene: no offscreen picture of %d x %d; scenes are drawn without blending",
                       width, height);
            warnedOffscreen_ = true;
        }
        return nullptr;
    }
    // The same mapping as the enclosing pass, so the picture lines up pixel for pixel.
    renderer.beginRenderTarget(picture_.get(), renderer.getDesignToPixels());
    outScene_->visit(renderer, parentToWorld);
    renderer.endRenderTarget();
    return nullptr;
}

void TransitionScene::drawPicture(Renderer& renderer, RenderTarget* picture, uint8_t opacity, float globalZ) {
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
    renderer.drawQuad(picture->getTexture(), quad, pixelsToDesign, globalZ);
}

void TransitionScene::releasePictures() {
    picture_ = nullptr;
}

namespace {

void raiseToTopZ(Node* node, float* top) {
    if (!node->isVisible()) return;
    *top = std::max(*top, node->getGlobalZOrder());
    for (Node* child : node->getChildren()) raiseToTopZ(child, top);
}

}  // namespace

float TransitionScene::coverZOver(Node* node) const {
    float top = getGlobalZOrder();
    if (node) raiseToTopZ(node, &top);
    return top;
}

}  // namespace engine
