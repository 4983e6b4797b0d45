// The director: the scene stack, the frame loop (`step`), the design size and the overlay
// root. One per process; used on the main thread.
#pragma once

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

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder, FixedWidth, FixedHeight };
enum class TargetPlatform { Unknown = 0, iPhone = 4, iPad = 5, Android = 3 };

class Director {
public:
    static Director& instance();

    // --- scene stack: edits take effect at once; the switch shows at the next step -------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    size_t getSceneStackSize() const;
    // True while a transition scene is running (touches are ignored then).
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
    // Ends the run: pops every scene with cleanup and asks the runner to quit.
    void end();
    bool isEnded() const { return ended_; }

    // --- services the frame loop drives ----------------------------------------------------
    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();
    // The renderer that draws frames (owned by the runner; null headless without drawing).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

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
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Pixels per design unit of pictures: a picture of p pixels is p / factor design units.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // View (pixel, y down) to design coordinates (y up) and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // --- the always-on-top node ------------------------------------------------------------
    // Drawn after the running scene every frame; never entered by the director.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notificationNode_.get(); }

    // --- platform queries (injectable for tests) --------------------------------------------
    TargetPlatform getTargetPlatform() const { return targetPlatform_; }
    void setTargetPlatform(TargetPlatform platform) { targetPlatform_ = platform; }
    // ISO 639-1 code of the current language, such as "en" or "zh".
    const std::string& getCurrentLanguage() const { return language_; }
    void setCurrentLanguage(const std::string& code) { language_ = code; }

    // Drops every scene (with cleanup), timers, actions, listeners and queued functions and
    // restores the defaults; tests call it between cases.
    void reset();

private:
    Director();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Renderer* renderer_ = nullptr;
    RefPtr<Node> notificationNode_;
    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    float scaleX_ = 1, scaleY_ = 1;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    TargetPlatform targetPlatform_ = TargetPlatform::Android;
    std::string language_ = "en";
};

}  // namespace engine
