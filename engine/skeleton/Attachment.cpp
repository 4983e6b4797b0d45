// Vertices of attachments in the skeleton's space, and their page texture coordinates.
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

namespace {
// Degrees per radian: divide by it to get radians, multiply to get degrees.
constexpr float kDegrees = 180.0f / float(M_PI);
}

std::vector<Vec2> RegionAttachment::computeLocalVertices() const {
    const float radians = rotation / kDegrees;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    // The quad spans the original picture; a trimmed region keeps only its packed part.
    float left = -width / 2, bottom = -height / 2, right = width / 2, top = height / 2;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // Skeleton units per original pixel. With width 100 over 50 original pixels the unit is 2;
        // an offset of 5 and a packed width of 40 then span -40 to 40 instead of -50 to 50.
        // `offsetY` counts up from the bottom edge.
        const float unitX = width / float(region->originalWidth), unitY = height / float(region->originalHeight);
        left += float(region->offsetX) * unitX;
        bottom += float(region->offsetY) * unitY;
        right = left + float(region->width) * unitX;
        top = bottom + float(region->height) * unitY;
    }
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    std::vector<Vec2> out;
    out.reserve(4);
    for (const Vec2& c : corners) {
        const float cx = c.x * scaleX, cy = c.y * scaleY;
        // Scaled first, then turned, then moved, so the scale acts along the picture's own axes.
        // At 90 degrees the corner (10, 0) lands on (x, y + 10).
        out.push_back({x + cx * cosR - cy * sinR, y + cx * sinR + cy * cosR});
    }
    return out;
}

std::vector<Vec2> RegionAttachment::computeUVs() const {
    // Still four entries, so the list matches the four corners.
    if (!region || !atlas) return std::vector<Vec2>(4);
    const AtlasPage& page = atlas->getPages()[size_t(region->page)];
    // Bottom-left, bottom-right, top-right, top-left of the packed picture (t runs down).
    return {region->pageUV(0, 1, page), region->pageUV(1, 1, page), region->pageUV(1, 0, page),
            region->pageUV(0, 0, page)};
}

std::vector<Vec2> RegionAttachment::computeWorldVertices(const Slot& slot) const {
    std::vector<Vec2> out = computeLocalVertices();
    for (Vec2& v : out) v = slot.getBone().localToWorld(v);
    return out;
}

std::vector<Vec2> VertexAttachment::computeWorldVertices(const Slot& slot) const {
    std::vector<Vec2> out;
    computeWorldVertices(slot, out);
    return out;
}

// Reuses the caller's buffer, so repeated calls need not allocate once it is large enough.
void VertexAttachment::computeWorldVertices(const Slot& slot, std::vector<Vec2>& out) const {
    out.resize(vertexCount);
    const std::vector<float>& deform = slot.deform;
    // Offsets count only when their number fits this attachment exactly; an empty or differently
    // sized `deform` leaves the vertices as they were set up.
    const bool deformed = deform.size() == getDeformLength();
    if (!isWeighted()) {
        const AffineTransform& m = slot.getBone().getWorldTransform();
        for (size_t i = 0; i < vertexCount; ++i) {
            float vx = vertices[2 * i], vy = vertices[2 * i + 1];
            if (deformed) {
                vx += deform[2 * i];
                vy += deform[2 * i + 1];
            }
            out[i] = m.apply({vx, vy});
        }
        return;
    }
    const auto& skeletonBones = slot.getSkeleton().getBones();
    // Three cursors move at different rates through `bones`, `vertices` and `deform`. A vertex
    // with two influences takes 3, 6 and 4 numbers from them, so none can be computed from the
    // vertex index alone.
    size_t b = 0, v = 0, f = 0;
    for (size_t i = 0; i < vertexCount; ++i) {
        const int influences = bones[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < influences; ++k, v += 3, f += 2) {
            const AffineTransform& m = skeletonBones[size_t(bones[b++])]->getWorldTransform();
            float vx = vertices[v], vy = vertices[v + 1];
            const float weight = vertices[v + 2];
            // The offset is added in each bone's own space before its transform, which is why a
            // weighted mesh needs one pair per influence.
            if (deformed) {
                vx += deform[f];
                vy += deform[f + 1];
            }
            const Vec2 p = m.apply({vx, vy});
            // Weights are used as stored, without normalizing, so they must add up to 1 for each
            // vertex. Points at x = 10 and 20 with weights 0.75 and 0.25 give 12.5.
            wx += p.x * weight;
            wy += p.y * weight;
        }
        out[i] = {wx, wy};
    }
}

void MeshAttachment::updateUVs() {
    // Sized before the early return, so there is one entry per vertex, all zero, even without a
    // region.
    uvs.assign(regionUVs.size() / 2, Vec2());
    if (!region || !atlas) return;
    const AtlasPage& page = atlas->getPages()[size_t(region->page)];
    const AtlasRegion& r = *region;
    const float ow = float(r.originalWidth), oh = float(r.originalHeight);
    // Original-picture fractions to fractions of the packed (possibly trimmed) part.
    const float top = oh - float(r.offsetY) - float(r.height);
    for (size_t i = 0; i < uvs.size(); ++i) {
        // With an original width of 100, an offset of 10 and a packed width of 80, u = 0.5 stays
        // 0.5 while u = 0 gives -0.125: vertices over the trimmed border fall outside 0 to 1 and
        // are not clamped.
        const float s = (regionUVs[2 * i] * ow - float(r.offsetX)) / float(r.width);
        // v runs down from the top but `offsetY` counts from the bottom, hence `top`. For height
        // 100, offset 5 and packed height 80 it is 15, so v = 0.15 gives 0.
        const float t = (regionUVs[2 * i + 1] * oh - top) / float(r.height);
        uvs[i] = r.pageUV(s, t, page);
    }
}

std::vector<Vec2> PointAttachment::computeWorldVertices(const Slot& slot) const {
    return {slot.getBone().localToWorld({x, y})};
}

// Sends the unit direction through the bone's matrix without its translation and measures the
// resulting angle, so mirroring and shear count too: 30 degrees under a bone flipped in x gives
// 150. The result lies between -180 and 180.
float PointAttachment::computeWorldRotation(const Bone& bone) const {
    const float r = rotation / kDegrees;
    const AffineTransform& m = bone.getWorldTransform();
    const float dx = m.a * std::cos(r) + m.c * std::sin(r), dy = m.b * std::cos(r) + m.d * std::sin(r);
    return std::atan2(dy, dx) * kDegrees;
}

}  // namespace engine
