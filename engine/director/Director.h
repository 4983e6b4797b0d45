// The director: the scene stack, the frame loop (`step`), the design size and the overlay
// root. One per process; used on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder, FixedWidth, FixedHeight };
enum class TargetPlatform { Unknown = 0, iPhone = 4, iPad = 5, Android = 3 };

class Director {
public:
    static Director& instance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- scene stack: edits take effect at once; the switch shows at the next step -------
    // At the switch the old scene exits (and is cleaned up when it left the stack) before
    // the new one enters. A scene that a replace or pop drops stops its actions and timers
    // at once. A transition scene enters its incoming scene at its start and hands it its
    // place on the stack when it ends.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The covered scene exits (pausing its actions, timers and listeners) and enters again
    // when it is uncovered.
    void pushScene(Scene* scene);
    // Popping the last scene ends the run.
    void popScene();
    // The scene shown now (until the next step's switch, also after a stack edit).
    Scene* getRunningScene() const;
    size_t getSceneStackSize() const;
    // True from the request of a transition until its incoming scene takes over (touches
    // are ignored then).
    bool isInTransition() const;

    // --- frame loop ----------------------------------------------------------------------
    // One whole frame: main-thread queue, actions, per-frame updates and timers, scene
    // switch, drawing (when a renderer is attached and the loop is not stopped), then the
    // autorelease pool drain.
    void step(float dt);
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // Background/foreground: stops and restarts drawing; updates keep running.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the run: exits and cleans up every scene (at once between frames, at the switch
    // point when called during a step) and asks the runner to quit.
    void end();
    bool isEnded() const { return ended_; }

    // --- services the frame loop drives ----------------------------------------------------
    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();
    // The renderer that draws frames (owned by the runner; null headless without drawing).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Replaces the default drawing of a frame: renderer begin (frame size, design-to-pixel
    // mapping with the letterbox), visit of the running scene, then of the notification
    // node, renderer end.
    using DrawHook = std::function<void(Renderer&, Scene* runningScene, Node* notificationNode)>;
    void setDrawHook(DrawHook hook);
    // Steps run since start or the last reset.
    uint64_t getTotalFrames() const { return totalFrames_; }

    // --- sizes -----------------------------------------------------------------------------
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // The design size (what scenes lay out in).
    Size getWinSize() const { return designSize_; }
    // The visible part of the design area in design units, and its bottom-left.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The design area's place in the frame in pixels (centred, so the same from the top or
    // the bottom); larger than the frame under NoBorder.
    const Rect& getViewportRect() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Pixels per design unit of pictures: a picture of p pixels is p / factor design units.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // View (pixel, y down) to design coordinates (y up) and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // --- the always-on-top node ------------------------------------------------------------
    // Drawn after the running scene every frame; never entered by the director (its owner
    // enters it by hand); kept across scene changes. Its listeners come before the scene's.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notificationNode_.get(); }
    // The trees whose node-bound listeners take input, topmost first: the notification node,
    // then the running scene (during a transition, its incoming scene).
    std::vector<Node*> getInputRoots() const;

    // --- platform queries (injectable for tests) --------------------------------------------
    TargetPlatform getTargetPlatform() const { return targetPlatform_; }
    void setTargetPlatform(TargetPlatform platform) { targetPlatform_ = platform; }
    // ISO 639-1 code of the current language, such as "en" or "zh".
    const std::string& getCurrentLanguage() const { return language_; }
    void setCurrentLanguage(const std::string& code) { language_ = code; }

    // Drops every scene (with cleanup), the notification node (exited and cleaned up),
    // timers, actions, listeners, active touches and queued functions, switches the
    // accelerometer off, drains the autorelease pool and restores the defaults (renderer and
    // draw hook unset); tests call it between cases.
    void reset();

private:
    friend class TransitionScene;
    Director();
    // A finished transition gives its place on the stack to its (already running) scene.
    void finishTransition(TransitionScene* transition);
    void updateViewport();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Renderer* renderer_ = nullptr;
    DrawHook drawHook_;
    RefPtr<Node> notificationNode_;
    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    Size requestedDesignSize_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Rect viewport_{0, 0, 720, 1280};  // the design area's place in the frame, in pixels
    Size visibleSize_{720, 1280};
    float scaleX_ = 1, scaleY_ = 1;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    uint64_t totalFrames_ = 0;
    TargetPlatform targetPlatform_ = TargetPlatform::Android;
    std::string language_ = "en";
};

}  // namespace engine
