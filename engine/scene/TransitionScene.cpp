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
    startFrame_ = Director::instance().getTotalFrames();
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
    // The frame that drew the picture has been shown, so nothing is queued that a copy of
    // it would wait for; before this frame's drawing starts is the cheapest moment.
    if (pictureDrawn_ && !picture_ && target_ && Director::instance().getTotalFrames() > pictureFrame_)
        showDrawnPicture();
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
    releasePictures();
    pictureDrawn_ = false;
    if (width <= 0 || height <= 0) return;
    // Scenes draw without depth or stencil, so the picture is colour alone.
    target_ = RenderTarget::createColorOnly(width, height);
    // Clearing makes the framebuffer now, so the first frame only draws.
    if (target_ && !target_->clear(Color4F(0, 0, 0, 0))) target_ = nullptr;
}

Texture2D* TransitionScene::outgoingPicture(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!outScene_) return nullptr;
    const uint64_t frame = Director::instance().getTotalFrames();
    if (pictureDrawn_) {
        if (frame <= pictureFrame_) return nullptr;
        if (!picture_ && target_) showDrawnPicture();
        return picture_.get();
    }
    pictureDrawn_ = true;
    pictureFrame_ = frame;
    const Size viewport = renderer.getViewportSize();
    const int width = int(std::lround(viewport.width));
    const int height = int(std::lround(viewport.height));
    if (!renderer.isReady() || width <= 0 || height <= 0) return nullptr;
    if (!target_ || target_->getPixelsWide() != width || target_->getPixelsHigh() != height) {
        makePicture(width, height);
        pictureDrawn_ = true;
    } else if (!target_->clear(Color4F(0, 0, 0, 0))) {
        target_ = nullptr;
    }
    if (!target_) {
        if (!warnedOffscreen_) {
            logWarning("TransitionScene: no offscreen picture of %d x %d; scenes are drawn without blending",
                       width, height);
            warnedOffscreen_ = true;
        }
        return nullptr;
    }
    // The same mapping as the enclosing pass, so the picture lines up pixel for pixel.
    renderer.beginRenderTarget(target_.get(), renderer.getDesignToPixels());
    outScene_->visit(renderer, parentToWorld);
    renderer.endRenderTarget();
    return nullptr;
}

void TransitionScene::showDrawnPicture() {
    // A texture that was never a drawing target: the driver samples it without first
    // finishing all drawing queued before (it does for a target's texture, at every draw).
    RefPtr<Texture2D> copy = Texture2D::createEmpty(target_->getPixelsWide(), target_->getPixelsHigh());
    if (copy && target_->copyInto(copy.get())) {
        picture_ = std::move(copy);
        target_ = nullptr;  // its part is done; its memory goes now
    } else {
        picture_ = target_->getTexture();
    }
}

bool TransitionScene::isStarting() const {
    return Director::instance().getTotalFrames() < startFrame_ + kStartingFrames;
}

void TransitionScene::drawPicture(Renderer& renderer, Texture2D* picture, uint8_t opacity, float globalZ) {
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
    renderer.drawQuad(picture, quad, pixelsToDesign, globalZ);
}

void TransitionScene::releasePictures() {
    picture_ = nullptr;
    target_ = nullptr;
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
