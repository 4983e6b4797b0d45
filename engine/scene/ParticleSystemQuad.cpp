// Loading particle definitions into a node, stepping the emitter and drawing its quads.
#include "engine/scene/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// Gives a scene node a ParticleEmitter, a texture and a blend function, and draws the live
// particles as squares. Initialisation takes over the definition, places the node at its source
// position and looks for a picture; a missing picture does not fail it. Per frame, update hands
// the emitter the node's origin and then steps it, and draw builds six vertices per visible
// particle in node space. Colours are premultiplied by alpha there, and the blend function is
// adjusted to match.
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr float kPi = 3.14159265358979323846f;

uint8_t toByte(float unit) { return uint8_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

// Keeps the slash so a file name can be appended directly: fx/fire.plist gives fx/, and a path
// without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The embedded picture is keyed by its bytes too, so two definitions that give different
// pictures the same name never share a texture.
std::string embeddedKey(const ParticleDefinition& definition) {
    // std::hash results may differ between runs of the program, so the key suits an in-memory
    // cache and should not be stored.
    std::string_view bytes(reinterpret_cast<const char*>(definition.textureImageData.data()),
                           definition.textureImageData.size());
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string_view>{}(bytes));
    return "particle-embedded:" + definition.textureFileName + ":" + hash;
}

}  // namespace

// draw already multiplies colour by alpha, so a source-alpha factor would apply it twice: at alpha
// 0.5 white would contribute 0.25 instead of 0.5. Other factors pass through unchanged.
BlendFunc ParticleSystemQuad::blendForPremultiplied(uint32_t source, uint32_t destination) {
    return {source == kGlSrcAlpha ? kGlOne : source, destination};
}

bool ParticleSystemQuad::init() {
    if (!Node::init()) return false;
    scheduleUpdate();
    return true;
}

bool ParticleSystemQuad::init(const std::string& plistFile) {
    std::optional<ParticleDefinition> definition = ParticleDefinition::fromFile(plistFile);
    if (!definition) return false;
    std::string fullPath = FileUtils::instance().fullPathForFilename(plistFile);
    // Set before initWithDefinition, because loadTexture names it in its warning and its directory
    // is where the picture is looked up first.
    sourceFile_ = fullPath.empty() ? plistFile : fullPath;
    return initWithDefinition(*definition, directoryOf(sourceFile_));
}

bool ParticleSystemQuad::initWithDefinition(const ParticleDefinition& definition,
                                            const std::string& textureDirectory) {
    if (!init()) return false;
    emitter_.setDefinition(definition);
    // The file's source position places the node, as particle editors mean it.
    setPosition(definition.sourcePosition);
    blend_ = blendForPremultiplied(definition.blendSource, definition.blendDestination);
    loadTexture(definition, textureDirectory);
    // The picture bytes live on in the texture; the definition need not keep a copy.
    emitter_.mutableDefinition().textureImageData.clear();
    return true;
}

ParticleSystemQuad* ParticleSystemQuad::createWithDefinition(const ParticleDefinition& definition,
                                                             const std::string& textureDirectory) {
    return createAutoreleasedWith<ParticleSystemQuad>([&](ParticleSystemQuad& system) {
        return system.initWithDefinition(definition, textureDirectory);
    });
}

bool ParticleSystemQuad::loadTexture(const ParticleDefinition& definition, const std::string& textureDirectory) {
    const std::string& name = definition.textureFileName;
    FileUtils& files = FileUtils::instance();
    TextureCache& cache = TextureCache::instance();
    // A picture file beside the definition wins over embedded data, then the search paths.
    if (!name.empty()) {
        bool absolute = name.front() == '/';
        std::string besideDefinition = absolute ? name : textureDirectory + name;
        // With the directory fx/ and the name spark.png this tries fx/spark.png and then
        // spark.png. A file that exists but gives no texture moves on to the next candidate.
        for (const std::string& candidate : {besideDefinition, name}) {
            if (candidate.empty() || !files.isFileExist(candidate)) continue;
            if (Texture2D* texture = cache.addImage(candidate)) {
                texture_ = texture;
                return true;
            }
        }
    }
    if (!definition.textureImageData.empty()) {
        std::string key = embeddedKey(definition);
        // Looking in the cache before decoding lets a second system with the same embedded picture
        // and name skip the decode.
        Texture2D* texture = cache.getTextureForKey(key);
        if (!texture) {
            Image image = Image::decode(definition.textureImageData, name.empty() ? key : name);
            if (!image.empty()) texture = cache.addImage(image, key);
        }
        if (texture) {
            texture_ = texture;
            return true;
        }
    }
    if (!name.empty() || !definition.textureImageData.empty()) {
        logWarning("ParticleSystemQuad: %s: no usable texture '%s'; particles draw as plain squares",
                   sourceFile_.empty() ? "<definition>" : sourceFile_.c_str(), name.c_str());
    }
    return false;
}

void ParticleSystemQuad::resetSystem() { emitter_.resetSystem(); }

void ParticleSystemQuad::stopSystem() { emitter_.stopSystem(); }

// Applying a transform to the zero point gives the place of the node's origin in the world or in
// its parent. For Grouped the result stays zero, so no shift arises when the node moves.
Vec2 ParticleSystemQuad::currentOrigin() const {
    switch (emitter_.definition().positionType) {
        case ParticlePositionType::Free:
            return nodeToWorldTransform().apply(Vec2());
        case ParticlePositionType::Relative:
            return nodeToParentTransform().apply(Vec2());
        case ParticlePositionType::Grouped:
            break;
    }
    return Vec2();
}

Vec2 ParticleSystemQuad::originShiftInNodeSpace(const Vec2& shift) const {
    AffineTransform inverse = emitter_.definition().positionType == ParticlePositionType::Free
                                  ? worldToNodeTransform()
                                  : parentToNodeTransform();
    // Only the linear part: `shift` is a displacement, not a point.
    return {inverse.a * shift.x + inverse.c * shift.y, inverse.b * shift.x + inverse.d * shift.y};
}

// Used here in place of ParticleEmitter::drawPosition: birthOrigin is in world or parent space
// while the position is in node space, so a rotated or scaled node needs the shift converted. An
// index past the end gives the zero point.
Vec2 ParticleSystemQuad::getParticlePosition(size_t index) const {
    const std::vector<Particle>& particles = emitter_.particles();
    if (index >= particles.size()) return Vec2();
    const Particle& particle = particles[index];
    if (emitter_.definition().positionType == ParticlePositionType::Grouped) return particle.position;
    return particle.position + originShiftInNodeSpace(particle.birthOrigin - emitter_.origin());
}

void ParticleSystemQuad::update(float dt) {
    // Must precede the emitter's update, because particles born in it record this origin as their
    // birthOrigin.
    emitter_.setOrigin(currentOrigin());
    emitter_.update(dt);
    if (autoRemoveOnFinish_ && emitter_.isFinished() && getParent()) {
        // The scheduler holds this node around the call, so removal may release it here.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const std::vector<Particle>& particles = emitter_.particles();
    if (particles.empty()) return;
    // The origin the particles were placed against must be the current one, also when the
    // node moved after the last update.
    emitter_.setOrigin(currentOrigin());
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B& tint = getDisplayedColor();
    std::vector<Vertex> vertices;
    vertices.reserve(particles.size() * 6);
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& particle = particles[i];
        if (!(particle.size > 0)) continue;
        Vec2 centre = getParticlePosition(i);
        float alpha = std::clamp(particle.color.a * opacity, 0.0f, 1.0f);
        // Full red with a tint of 128 and alpha 0.5 gives 128/255 * 0.5 = 0.251, stored as 64. The
        // alpha used already includes the node's opacity.
        Color4B color{toByte(particle.color.r * tint.r / 255.0f * alpha),
                      toByte(particle.color.g * tint.g / 255.0f * alpha),
                      toByte(particle.color.b * tint.b / 255.0f * alpha), toByte(alpha)};
        float half = particle.size / 2;
        // Spin is clockwise positive.
        float radians = -particle.rotation * kPi / 180.0f;
        float c = std::cos(radians), s = std::sin(radians);
        auto corner = [&](float x, float y) { return Vec2(centre.x + x * c - y * s, centre.y + x * s + y * c); };
        Vertex bl{corner(-half, -half), color, {0, 1}};
        Vertex br{corner(half, -half), color, {1, 1}};
        Vertex tl{corner(-half, half), color, {0, 0}};
        Vertex tr{corner(half, half), color, {1, 0}};
        // Two counter-clockwise triangles share the edge from tl to br.
        vertices.insert(vertices.end(), {bl, br, tl, tr, tl, br});
    }
    renderer.drawTriangles(texture_.get(), vertices.data(), vertices.size(), nodeToWorld, getGlobalZOrder(),
                           blend_);
}

std::string ParticleSystemQuad::getPictureFile() const { return sourceFile_; }

}  // namespace engine
