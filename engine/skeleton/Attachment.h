// What a slot shows: a textured rectangle (region), a textured polygon mesh that may be
// bound to several bones with weights (mesh), a polygon for hit tests (bounding box) or a
// single marked point (point). Positions are in the skeleton's space, the node's own space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Bone;
class Slot;
class SkeletonAtlas;
struct AtlasRegion;

enum class AttachmentType { Region, BoundingBox, Mesh, Point };

class Attachment {
public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return type_; }
    const std::string& getName() const { return name_; }
    // The attachment's vertices in the skeleton's space for the slot's current pose: four
    // corners for a region (bottom-left, bottom-right, top-right, top-left), the polygon of
    // a bounding box, every vertex of a mesh (hull first), the point of a point.
    virtual std::vector<Vec2> computeWorldVertices(const Slot& slot) const = 0;

protected:
    Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}

private:
    AttachmentType type_;
    std::string name_;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}
    std::vector<Vec2> computeWorldVertices(const Slot& slot) const override;
    // Corners in the bone's space, in the order of computeWorldVertices. A region whose
    // picture was trimmed for packing covers only the part that kept its pixels.
    std::vector<Vec2> computeLocalVertices() const;
    // Page texture coordinates of the corners, in the same order (zero without a region).
    std::vector<Vec2> computeUVs() const;

    // Placement in the bone's space (skeleton units, degrees counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    std::string path;  // the atlas region's name
    const SkeletonAtlas* atlas = nullptr;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (drawn as nothing)
};

// Vertices either in one bone's space (the slot's bone) or weighted over several bones.
class VertexAttachment : public Attachment {
public:
    std::vector<Vec2> computeWorldVertices(const Slot& slot) const override;
    // Writes the world positions of every vertex into `out` (resized to getVertexCount()).
    void computeWorldVertices(const Slot& slot, std::vector<Vec2>& out) const;
    bool isWeighted() const { return !bones.empty(); }
    size_t getVertexCount() const { return vertexCount; }
    // How many numbers a deform key holds for this attachment: x, y per vertex, or per
    // bone influence when weighted.
    size_t getDeformLength() const { return isWeighted() ? vertices.size() / 3 * 2 : vertices.size(); }
    // The attachment whose deform keys move this one (a linked mesh may follow its parent).
    const VertexAttachment* getDeformSource() const { return deformSource ? deformSource : this; }

    // Unweighted: x, y per vertex. Weighted: per vertex the influence count n, then n
    // times (bone index) in `bones`, and n times (x, y, weight) in `vertices`; `bones`
    // holds n followed by the n bone indices, vertex after vertex.
    std::vector<int> bones;
    std::vector<float> vertices;
    size_t vertexCount = 0;
    const VertexAttachment* deformSource = nullptr;

protected:
    VertexAttachment(AttachmentType type, std::string name) : Attachment(type, std::move(name)) {}
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : VertexAttachment(AttachmentType::BoundingBox, std::move(name)) {}
};

class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(AttachmentType::Mesh, std::move(name)) {}
    // Recomputes `uvs` from `regionUVs` and the region (after the region changed).
    void updateUVs();

    std::string path;
    Color4F color;
    std::vector<float> regionUVs;   // u, v per vertex across the original picture, top-left origin
    std::vector<Vec2> uvs;          // page texture coordinates per vertex
    std::vector<uint16_t> triangles;
    size_t hullLength = 0;          // the first hullLength vertices outline the mesh
    float width = 0, height = 0;
    const SkeletonAtlas* atlas = nullptr;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (drawn as nothing)
    const MeshAttachment* parentMesh = nullptr;  // set for a linked mesh
};

class PointAttachment : public Attachment {
public:
    explicit PointAttachment(std::string name) : Attachment(AttachmentType::Point, std::move(name)) {}
    std::vector<Vec2> computeWorldVertices(const Slot& slot) const override;
    // The point's direction in the skeleton's space, degrees counter-clockwise.
    float computeWorldRotation(const Bone& bone) const;

    float x = 0, y = 0, rotation = 0;
};

}  // namespace engine
