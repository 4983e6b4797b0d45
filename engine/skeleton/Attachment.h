// What a slot shows: a textured rectangle from the atlas (region) or a polygon used for hit
// tests (bounding box). Both are placed in their bone's space.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Bone;
class SkeletonAtlas;
struct AtlasRegion;

enum class AttachmentType { Region, BoundingBox };

class Attachment {
public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return type_; }
    const std::string& getName() const { return name_; }
    // The attachment's outline in the skeleton's space (the skeleton node's own space) for
    // the bone's current world transform: four corners for a region (bottom-left,
    // bottom-right, top-right, top-left), the polygon for a bounding box.
    virtual std::vector<Vec2> computeWorldVertices(const Bone& bone) const = 0;

protected:
    Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}

private:
    AttachmentType type_;
    std::string name_;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}
    std::vector<Vec2> computeWorldVertices(const Bone& bone) const override;
    // Corners in the bone's space, in the order of computeWorldVertices.
    std::vector<Vec2> computeLocalVertices() const;

    // Placement in the bone's space (skeleton units, degrees counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    std::string path;  // the atlas region's name
    const SkeletonAtlas* atlas = nullptr;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (drawn as nothing)
};

class BoundingBoxAttachment : public Attachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : Attachment(AttachmentType::BoundingBox, std::move(name)) {}
    std::vector<Vec2> computeWorldVertices(const Bone& bone) const override;

    std::vector<Vec2> vertices;  // in the bone's space
};

}  // namespace engine
