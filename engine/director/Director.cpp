// The scene stack and its deferred switch, the frame loop, the design-size mapping and the
// overlay root.
#include "engine/director/Director.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/SettingsStore.h"

namespace engine {

namespace {

constexpr double kPreloadUploadSeconds = 0.0015;

// Stops the actions, timers and listeners of a whole subtree at once (a transition's
// incoming scene included), so that a dropped scene does nothing more before it exits.
void pauseTree(Node* node) {
    node->pause();
    for (Node* child : node->getChildren()) pauseTree(child);
    if (auto* transition = dynamic_cast<TransitionScene*>(node)) pauseTree(transition->getInScene());
}

void resumeTree(Node* node) {
    node->resume();
    for (Node* child : node->getChildren()) resumeTree(child);
    if (auto* transition = dynamic_cast<TransitionScene*>(node)) resumeTree(transition->getInScene());
}

}  // namespace

struct Director::Impl {
    std::vector<RefPtr<Scene>> stack;
    RefPtr<Scene> running;
    RefPtr<Scene> next;
    bool switchPending = false;
    bool purgePending = false;
    bool inStep = false;
    // Scenes taken off the stack since the last switch; cleaned up at the switch unless
    // they are back on the stack by then.
    std::vector<RefPtr<Scene>> dropped;
    std::vector<RefPtr<Scene>> pausedAtDrop;

    // A transition must bring in a scene that is neither shown nor held already.
    bool acceptable(Scene* scene) const {
        auto* transition = dynamic_cast<TransitionScene*>(scene);
        if (!transition) return true;
        Scene* incoming = transition->getInScene();
        if (incoming != running.get() && !onStack(incoming)) return true;
        assert(false && "a transition's incoming scene is already running or on the stack");
        logError("Director: transition to a scene already held ignored");
        return false;
    }

    bool onStack(const Scene* scene) const {
        return std::any_of(stack.begin(), stack.end(),
                           [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
    }

    void requestSwitch(Scene* scene) {
        next = scene;
        switchPending = true;
    }

    // A scene put back on the stack before the switch goes on running without a gap.
    void undrop(Scene* scene) {
        auto it = std::find_if(pausedAtDrop.begin(), pausedAtDrop.end(),
                               [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
        if (it == pausedAtDrop.end()) return;
        RefPtr<Scene> keep = *it;
        pausedAtDrop.erase(it);
        if (keep->isRunning()) resumeTree(keep.get());
    }

    void drop(Scene* scene) {
        if (scene->isRunning()) {
            pauseTree(scene);
            pausedAtDrop.emplace_back(scene);
        }
        dropped.emplace_back(scene);
    }

    static void leave(Scene* scene, bool cleanup) {
        scene->onExitTransitionDidStart();
        if (scene->isRunning()) scene->onExit();
        if (cleanup) scene->cleanup();
    }

    bool sceneChanged = false;  // since the last release of unused textures

    void applySwitch() {
        if (purgePending) {
            purge();
            return;
        }
        if (!switchPending) return;
        switchPending = false;
        RefPtr<Scene> old = running;
        RefPtr<Scene> incoming = next;
        next = nullptr;

        // Everything leaving finishes exit and cleanup before anything enters. Their exits may
        // edit the stack again; scenes dropped by them wait in `dropped` for the next switch.
        std::vector<RefPtr<Scene>> leaving;
        leaving.swap(dropped);
        if (old && old != incoming) leave(old.get(), !onStack(old.get()));
        for (const RefPtr<Scene>& scene : leaving)
            if (scene != old && scene != incoming && !onStack(scene.get())) leave(scene.get(), true);
        leaving.clear();
        pausedAtDrop.clear();

        running = incoming;
        if (incoming != old) sceneChanged = true;
        if (incoming && incoming != old) {
            if (auto* transition = dynamic_cast<TransitionScene*>(incoming.get()))
                transition->setOutScene(old.get());
            // A left scene that nothing else holds goes now, so that its destructor's work
            // lands before the incoming scene's entry, not after it.
            old = nullptr;
            // A finished transition's incoming scene is running already.
            if (!incoming->isRunning()) incoming->onEnter();
            incoming->onEnterTransitionDidFinish();
        }
        // Whatever the left scene stored and did not flush goes to disk now, off the frame.
        SettingsStore::instance().flushInBackground();
    }

    // Exits and cleans up every scene the director holds.
    void purge() {
        purgePending = false;
        switchPending = false;
        // Copies: a scene's exit may edit the stack while the scenes are being left.
        std::vector<RefPtr<Scene>> leaving;
        if (running) leaving.push_back(running);
        leaving.insert(leaving.end(), stack.rbegin(), stack.rend());
        leaving.insert(leaving.end(), dropped.begin(), dropped.end());
        if (next) leaving.push_back(next);
        std::unordered_set<Scene*> done;
        for (const RefPtr<Scene>& scene : leaving)
            if (done.insert(scene.get()).second) leave(scene.get(), true);
        // Scenes pushed by those exits never entered; the run is over for them too.
        stack.clear();
        dropped.clear();
        pausedAtDrop.clear();
        next = nullptr;
        running = nullptr;
        switchPending = false;
    }
};

Director& Director::instance() {
    // Never destroyed: scenes and nodes still held at exit are not torn down against
    // singletons that are already gone.
    static Director* director = new Director;
    return *director;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

Director::~Director() = default;

// --- scene stack -----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        assert(false && "runWithScene needs a scene");
        logError("Director: runWithScene without a scene ignored");
        return;
    }
    if (!impl_->stack.empty()) {
        assert(false && "runWithScene while a scene runs; use replaceScene");
        logWarning("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    ended_ = false;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        assert(false && "replaceScene needs a scene");
        logError("Director: replaceScene without a scene ignored");
        return;
    }
    if (impl_->stack.empty()) {
        pushScene(scene);
        return;
    }
    if (impl_->stack.back().get() == scene || !impl_->acceptable(scene)) return;
    RefPtr<Scene> top = impl_->stack.back();
    impl_->stack.back() = scene;
    impl_->drop(top.get());
    impl_->undrop(scene);
    impl_->requestSwitch(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        assert(false && "pushScene needs a scene");
        logError("Director: pushScene without a scene ignored");
        return;
    }
    if (!impl_->acceptable(scene)) return;
    impl_->stack.emplace_back(scene);
    impl_->undrop(scene);
    impl_->requestSwitch(scene);
}

void Director::popScene() {
    if (impl_->stack.empty()) {
        logWarning("Director: popScene with no scene ignored");
        return;
    }
    RefPtr<Scene> top = impl_->stack.back();
    impl_->stack.pop_back();
    impl_->drop(top.get());
    if (impl_->stack.empty()) {
        end();
        return;
    }
    impl_->requestSwitch(impl_->stack.back().get());
}

Scene* Director::getRunningScene() const { return impl_->running.get(); }

size_t Director::getSceneStackSize() const { return impl_->stack.size(); }

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(impl_->running.get()) != nullptr ||
           dynamic_cast<TransitionScene*>(impl_->next.get()) != nullptr;
}

void Director::finishTransition(TransitionScene* transition) {
    if (impl_->stack.empty() || impl_->stack.back().get() != transition) {
        logDebug("Director: a transition ended that is no longer on top; nothing handed over");
        return;
    }
    Scene* incoming = transition->getInScene();
    RefPtr<Scene> keep = transition;
    impl_->stack.back() = incoming;
    impl_->dropped.emplace_back(transition);
    impl_->requestSwitch(incoming);
}

void Director::end() {
    ended_ = true;
    // The run is over: what was stored is written before the host may tear the process down.
    SettingsStore::instance().flushInBackground();
    SettingsStore::instance().waitForBackgroundFlush();
    impl_->purgePending = true;
    if (impl_->running && impl_->running->isRunning()) pauseTree(impl_->running.get());
    // Outside a frame nothing is iterating the tree, so the scenes can go at once.
    if (!impl_->inStep) impl_->purge();
}

// --- frame loop ------------------------------------------------------------------------------

void Director::setDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }

void Director::step(float dt) {
    if (impl_->inStep) {
        assert(false && "Director::step called from inside a step");
        logError("Director: nested step ignored");
        return;
    }
    if (!(dt >= 0)) dt = 0;
    impl_->inStep = true;
    MainThreadQueue::instance().drain();
    getActionManager().update(dt);
    getScheduler().update(dt);
    impl_->applySwitch();
    if (renderer_ && animating_) {
        // Pictures decoded ahead become textures a few at a time, never a frame's worth, and
        // not in a transition's first frames, which change scenes and take its picture.
        auto* transition = dynamic_cast<TransitionScene*>(impl_->running.get());
        if (!transition || !transition->isStarting())
            TextureCache::instance().uploadPreloaded(kPreloadUploadSeconds);
        Scene* running = impl_->running.get();
        Node* overlay = notificationNode_.get();
        if (drawHook_) {
            drawHook_(*renderer_, running, overlay);
        } else {
            // Design units to framebuffer pixels (origin bottom-left), letterbox included.
            const AffineTransform designToPixels{scaleX_, 0, 0, scaleY_, viewport_.origin.x, viewport_.origin.y};
            renderer_->begin(frameSize_, designToPixels);
            if (running) running->visit(*renderer_, AffineTransform::identity());
            if (overlay) overlay->visit(*renderer_, AffineTransform::identity());
            renderer_->end();
        }
    }
    AutoreleasePool::instance().drain();
    // What the left scene alone used goes once the scene itself has gone.
    if (impl_->sceneChanged) {
        impl_->sceneChanged = false;
        TextureCache::instance().removeUnusedTextures();
    }
    ++totalFrames_;
    impl_->inStep = false;
}

Scheduler& Director::getScheduler() { return Scheduler::instance(); }
ActionManager& Director::getActionManager() { return ActionManager::instance(); }
EventDispatcher& Director::getEventDispatcher() { return EventDispatcher::instance(); }

// --- sizes -----------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0 && pixels.height > 0)) {
        logWarning("Director: frame size %gx%g ignored (must be positive)", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0 && height > 0)) {
        logWarning("Director: design size %gx%g ignored (must be positive)", width, height);
        return;
    }
    requestedDesignSize_ = Size(width, height);
    policy_ = policy;
    updateViewport();
}

void Director::updateViewport() {
    designSize_ = requestedDesignSize_;
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(sx, sy); break;
        case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(sx, sy); break;
        case ResolutionPolicy::ExactFit: scaleX_ = sx; scaleY_ = sy; break;
        case ResolutionPolicy::FixedWidth:
            scaleX_ = scaleY_ = sx;
            designSize_.height = frameSize_.height / sx;
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_ = sy;
            designSize_.width = frameSize_.width / sy;
            break;
    }
    const float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
    viewport_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
    if (policy_ == ResolutionPolicy::NoBorder)
        visibleSize_ = Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    else
        visibleSize_ = designSize_;
}

Size Director::getVisibleSize() const { return visibleSize_; }

Vec2 Director::getVisibleOrigin() const {
    return Vec2((designSize_.width - visibleSize_.width) / 2, (designSize_.height - visibleSize_.height) / 2);
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    const float x = (viewPoint.x - viewport_.origin.x) / scaleX_;
    const float yFromTop = (viewPoint.y - viewport_.origin.y) / scaleY_;
    return Vec2(x, designSize_.height - yFromTop);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x * scaleX_ + viewport_.origin.x,
                (designSize_.height - glPoint.y) * scaleY_ + viewport_.origin.y);
}

// --- overlay root ----------------------------------------------------------------------------

void Director::setNotificationNode(Node* node) { notificationNode_ = node; }

std::vector<Node*> Director::getInputRoots() const {
    std::vector<Node*> roots;
    if (notificationNode_) roots.push_back(notificationNode_.get());
    if (Scene* running = impl_->running.get()) {
        if (auto* transition = dynamic_cast<TransitionScene*>(running))
            roots.push_back(transition->getInScene());
        else
            roots.push_back(running);
    }
    return roots;
}

// --- reset -----------------------------------------------------------------------------------

void Director::reset() {
    impl_->purge();
    if (notificationNode_) {
        if (notificationNode_->isRunning()) notificationNode_->onExit();
        notificationNode_->cleanup();
        notificationNode_ = nullptr;
    }
    ActionManager::instance().reset();
    Scheduler::instance().reset();
    EventDispatcher::instance().reset();
    Accelerometer::instance().reset();
    MainThreadQueue::instance().clear();
    AutoreleasePool::instance().drain();

    renderer_ = nullptr;
    drawHook_ = nullptr;
    frameSize_ = Size(720, 1280);
    requestedDesignSize_ = Size(720, 1280);
    policy_ = ResolutionPolicy::ShowAll;
    updateViewport();
    contentScaleFactor_ = 1;
    animationInterval_ = 1.0 / 60;
    displayStats_ = false;
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
    targetPlatform_ = TargetPlatform::Android;
    language_ = "en";
}

}  // namespace engine
