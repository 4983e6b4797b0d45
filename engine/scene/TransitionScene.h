// A scene that shows the change from the running scene to an incoming one over a duration.
// The director leaves the outgoing scene and the transition enters the incoming one at the
// start; when the time is up the incoming scene takes the transition's place on the stack.
#pragma once

#include <cstdint>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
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

    // The first frames, which carry the scene change and the picture of the scene left; the
    // director keeps other work (uploads of pictures loaded ahead) out of them.
    bool isStarting() const;
    static constexpr uint64_t kStartingFrames = 2;

    // The director hands over the scene it has just left, for drawing only.
    void setOutScene(Scene* outgoing) { outScene_ = outgoing; }

protected:
    // Called after each step of time with the new progress.
    virtual void onProgress(float) {}
    // Whether drawing `outgoing` needs its picture (made with the transition when so).
    virtual bool needsOutgoingPicture(Node*) const { return true; }

    // The outgoing scene as one picture, sized and placed like the frame or pass being
    // drawn, so that its own global z order stays inside it. The scene no longer changes, so
    // it is drawn once, in the transition's first frame, and the picture is shown from the
    // next frame on: sampling it in the frame that drew it would make the driver finish that
    // drawing first. Null until then, and when offscreen drawing is unavailable (logged once);
    // the caller then draws the scene directly.
    Texture2D* outgoingPicture(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws a picture over the whole frame or pass at `opacity`, at `globalZ`; its rows run
    // bottom-up, as drawn.
    void drawPicture(Renderer& renderer, Texture2D* picture, uint8_t opacity, float globalZ);
    // Frees the outgoing picture (GL objects: needs the context current).
    void releasePictures();
    // The highest global z in `node`'s visible subtree, at least this scene's own: a cover
    // drawn at it, after the subtree, lies over all of it.
    float coverZOver(Node* node) const;

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;

private:
    // The picture's framebuffer is made with the transition, before its first frame.
    void makePicture(int width, int height);
    // Makes the drawn target's contents the picture shown: copied into a plain texture.
    void showDrawnPicture();

    RefPtr<RenderTarget> target_;  // where the outgoing scene is drawn; gone once copied
    RefPtr<Texture2D> picture_;    // what is shown: a copy of the target, or its own texture
    uint64_t startFrame_ = 0;      // the director's frame at entry
    uint64_t pictureFrame_ = 0;  // the director's frame that drew the picture
    bool pictureDrawn_ = false;
    bool warnedOffscreen_ = false;
};

}  // namespace engine
