// The particle node: runs a ParticleEmitter every frame and draws its particles as textured,
// tinted, rotated quads.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"

namespace engine {

// The node's position is the emitter's: particles are born at the source position (node
// space, (0, 0) by default) of wherever the node is. With the free position type live
// particles keep their place in the world when the node or its ancestors move; relative
// particles keep their place in the node's parent; grouped ones move with the node.
// The simulation advances only while the node is running (its update is scheduled at init).
class ParticleSystemQuad : public Node {
public:
    ENGINE_CREATE_FUNC(ParticleSystemQuad)
    // An empty system (emits nothing until a definition is given).
    bool init() override;
    // Reads the definition file through FileUtils and the property-list reader. A missing or
    // malformed file fails (null from create) with a log line from the reader.
    virtual bool init(const std::string& plistFile);
    // `textureDirectory` is where a texture named by the definition is looked for first
    // (with a trailing '/', or empty for the search paths alone).
    virtual bool initWithDefinition(const ParticleDefinition& definition, const std::string& textureDirectory);
    static ParticleSystemQuad* createWithDefinition(const ParticleDefinition& definition,
                                                    const std::string& textureDirectory = std::string());

    // --- the simulation ------------------------------------------------------------------------
    // Removes every particle and starts emitting again from time zero.
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    bool isActive() const { return emitter_.isActive(); }
    // Not emitting and no particle alive.
    bool isFinished() const { return emitter_.isFinished(); }
    size_t getParticleCount() const { return emitter_.particleCount(); }
    // Seconds of emission; negative for "until stopped". Applies from now on.
    void setDuration(float seconds) { emitter_.mutableDefinition().duration = seconds; }
    float getDuration() const { return emitter_.definition().duration; }
    void setEmissionRate(float perSecond) { emitter_.mutableDefinition().emissionRate = perSecond; }
    float getEmissionRate() const { return emitter_.definition().emissionRate; }
    // Where particles are born, in node space.
    void setSourcePosition(const Vec2& position) { emitter_.setSourcePosition(position); }
    Vec2 getSourcePosition() const { return emitter_.sourcePosition(); }
    void setPositionType(ParticlePositionType type) { emitter_.mutableDefinition().positionType = type; }
    ParticlePositionType getPositionType() const { return emitter_.definition().positionType; }
    // When set, the node removes itself from its parent (with cleanup) once it has finished.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // The model, for tuning not covered above and for inspection.
    ParticleEmitter& getEmitter() { return emitter_; }
    const ParticleEmitter& getEmitter() const { return emitter_; }
    // Where particle `index` is drawn, in node space (its world place is convertToWorldSpace
    // of it); (0, 0) for an index out of range.
    Vec2 getParticlePosition(size_t index) const;

    // --- appearance ----------------------------------------------------------------------------
    // Null draws plain squares of the particle colours.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    // The GL blend used as is. A definition's factors are adapted on load because textures and
    // colours here carry premultiplied alpha: a GL_SRC_ALPHA source factor becomes GL_ONE.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // The definition's blend factors as they would be applied to premultiplied colours.
    static BlendFunc blendForPremultiplied(uint32_t source, uint32_t destination);

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string getPictureFile() const override;

    ParticleSystemQuad() = default;

protected:
    // The emitter's origin in the space its position type measures in.
    Vec2 currentOrigin() const;
    // A world (free) or parent (relative) offset expressed in node space.
    Vec2 originShiftInNodeSpace(const Vec2& shift) const;
    bool loadTexture(const ParticleDefinition& definition, const std::string& textureDirectory);

    ParticleEmitter emitter_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool autoRemoveOnFinish_ = false;
    std::string sourceFile_;
};

}  // namespace engine
