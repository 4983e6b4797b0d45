// A scene that shows the change from the running scene to an incoming one over a duration.
// The director leaves the outgoing scene and the transition enters the incoming one at the
// start; when the time is up the incoming scene takes the transition's place on the stack.
#pragma once

#include <cstdint>

#include "engine/render/RenderTarget.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ENGINE_CREATE_FUNC(TransitionScene)
    TransitionScene() = default;
    bool init(float duration, Scene* incoming);

    Scene* getInScene() const { return inScene_.get(); }
    // The scene shown while leaving (exited already); null when nothing ran before.
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    // Draws the outgoing scene, then the incoming one; subclasses blend them.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // The director hands over the scene it has just left, for drawing only.
    void setOutScene(Scene* outgoing) { outScene_ = outgoing; }

protected:
    // Called after each step of time with the new progress.
    virtual void onProgress(float) {}

    // Draws `scene` whole into offscreen picture `slot` (0 or 1), sized and placed like the
    // frame or pass being drawn, so that its own global z order stays inside the picture.
    // Returns the picture, or null when offscreen drawing is unavailable (logged once per
    // transition); the caller then draws the scene directly.
    RenderTarget* drawOffscreen(Renderer& renderer, Scene* scene, const AffineTransform& parentToWorld,
                                int slot);
    // Draws a picture made by drawOffscreen over the whole frame or pass at `opacity`, at this
    // scene's global z.
    void drawPicture(Renderer& renderer, RenderTarget* picture, uint8_t opacity);
    // Frees the offscreen pictures (GL objects: needs the context current).
    void releasePictures();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;

private:
    RefPtr<RenderTarget> pictures_[2];
    bool warnedOffscreen_ = false;
};

}  // namespace engine
