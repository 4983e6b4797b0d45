// The result scene: the finished patient with a burst of particles, a share button that
// photographs background and patient for the system share sheet, and a done button that
// clears the operation's state and returns to the hall.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakNodePtr.h"
#include "game/ui/TQIAPScene.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class RenderTexture;
class Sprite;
}  // namespace engine
class TQBgLayer;

class KM_DisplayScene : public TQIAPScene {
public:
    static KM_DisplayScene* create();
    // The result scene. `first` and `overlay` (moved into the content) and `picture` (shown
    // only where compressed pictures are usable) may be null; the operations pass nulls.
    static engine::Scene* scene(engine::Node* first, engine::RenderTexture* picture, engine::Node* overlay);
    // The pictures the scene shows the current patient with, to load ahead of it.
    static std::vector<std::string> picturesShown();
    ~KM_DisplayScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Hooks of a social-network share and of a doodle hand-over that nothing calls.
    virtual void fbSharePictureDidFailed();
    virtual void fbSharePictureDidFinish();
    virtual void fbLoginDidFailed(const std::string& error);
    virtual void fbLoginDidFinish(const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d, const std::string& e, double f);
    virtual engine::Node* backgroundNode(engine::Layer* layer);
    virtual engine::Node* coverDoodleNode(engine::Layer* layer);
    virtual void didDoodleFinish(engine::Node* content, engine::Node* cover);

    void initPeople();
    // The interstitial 0.5 s after the scene is built.
    void loadCB(float dt);
    void particleEffect();
    // Share: photographs the background and the patient and, once the picture is saved,
    // offers it to the share sheet; a failed save enables the button again.
    void facebookClickCallBack(engine::Ref* sender);
    void enableShareButton(engine::Ref* sender);
    // Done: clears the operation's shared state and replaces the scene with the hall.
    void doneMenuCallBack(engine::Ref* sender);

    // Operations that nothing calls.
    void emailClickCallBack(engine::Ref* sender);
    void replayClickCallBack(engine::Ref* sender);
    void screenshotsClickCallBack(engine::Ref* sender);
    std::string getPicturePath() const;
    void showStarAnimation();
    void removeStarCallFunc(engine::Node* star);
    void open3355kClick();
    void addToScreen();
    void clickDrawButton();

    // The screenshot's file name in the writable directory.
    static constexpr const char* kScreenshotName = "screen.png";

    // --- what tests look at --------------------------------------------------------------------
    TQBgLayer* getBgLayer() const { return bgLayer; }
    engine::Layer* getContentLayer() const { return contentLayer; }
    engine::Layer* getDoneLayer() const { return doneLayer; }
    engine::Layer* getShareLayer() const { return shareLayer; }
    engine::Layer* getStarLayer() const { return starLayer; }
    engine::Node* getContentNode() const { return contentNode; }
    engine::MenuItemImage* getShareButton() const { return shareButton; }
    engine::MenuItemImage* getDoneButton() const { return doneButton; }
    engine::ParticleSystemQuad* getPopParticle() const { return popParticle.get(); }
    engine::Sprite* getBodySprite() const { return bodySprite; }
    engine::RenderTexture* getPictureTexture() const { return pictureTexture; }

protected:
    KM_DisplayScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    void onScreenshotSaved(bool succeeded, const std::string& path);
    void addStar();

    // All of these are owned by the node tree once the scene factory has placed them.
    engine::WeakNodePtr<TQBgLayer> bgLayer;
    engine::WeakNodePtr<engine::Layer> contentLayer;
    engine::WeakNodePtr<engine::Layer> doneLayer;
    engine::WeakNodePtr<engine::Layer> shareLayer;
    engine::WeakNodePtr<engine::Layer> starLayer;
    engine::WeakNodePtr<engine::Layer> emptyLayerLow;   // scene z 3
    engine::WeakNodePtr<engine::Layer> emptyLayerHigh;  // scene z 10
    engine::WeakNodePtr<engine::RenderTexture> pictureTexture;
    engine::WeakNodePtr<engine::MenuItemImage> shareButton;
    engine::WeakNodePtr<engine::MenuItemImage> doneButton;
    engine::WeakNodePtr<engine::Node> contentNode;
    engine::WeakNodePtr<engine::Node> extraContentNode;  // contentNode z 7
    engine::WeakNodePtr<engine::Node> coverNode;
    engine::WeakNodePtr<engine::Sprite> bodySprite;  // child of contentNode
    engine::Size designSize;
    // Held so that the pointer stays good after the burst has removed itself.
    engine::RefPtr<engine::ParticleSystemQuad> popParticle;

    // References taken at initialisation and given up once the factory has added the nodes
    // to their parents; a layer made without the factory frees them with itself.
    std::vector<engine::RefPtr<engine::Node>> heldUntilPlaced;
};
