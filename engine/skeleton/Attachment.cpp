// Outlines of region and bounding-box attachments in the skeleton's space.
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

std::vector<Vec2> RegionAttachment::computeLocalVertices() const {
    const float radians = rotation * float(M_PI) / 180.0f;
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    const float halfW = width * scaleX / 2, halfH = height * scaleY / 2;
    const Vec2 corners[4] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    std::vector<Vec2> out;
    out.reserve(4);
    for (const Vec2& c : corners) out.push_back({x + c.x * cosR - c.y * sinR, y + c.x * sinR + c.y * cosR});
    return out;
}

std::vector<Vec2> RegionAttachment::computeWorldVertices(const Bone& bone) const {
    std::vector<Vec2> out = computeLocalVertices();
    for (Vec2& v : out) v = bone.localToWorld(v);
    return out;
}

std::vector<Vec2> BoundingBoxAttachment::computeWorldVertices(const Bone& bone) const {
    std::vector<Vec2> out;
    out.reserve(vertices.size());
    for (const Vec2& v : vertices) out.push_back(bone.localToWorld(v));
    return out;
}

}  // namespace engine
