// The skeleton JSON reader's internals: value helpers with their checks and the two
// dialects. The older one (editor 3.x) keys rotations with "angle", writes curves as
// "stepped", four numbers from 0 to 1 or a number with "c2".."c4", and names skins as the
// members of an object; the newer one (4.x) keys single values with "value", writes a
// curve as absolute (time, value) handle pairs per channel and lists skins in an array.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Json;
class SkeletonAtlas;
class SkeletonData;
class SkeletonClip;
class Skin;
class MeshAttachment;
class Attachment;

namespace detail {

class CurveTimeline;

enum class Dialect { Older, Newer };

class JsonReader {
public:
    JsonReader(SkeletonData& data, const SkeletonAtlas* atlas, float scale, const std::string& source)
        : data_(data), atlas_(atlas), scale_(scale), source_(source) {}

    bool read(const Json& root);

    // --- shared helpers --------------------------------------------------------------------
    bool fail(const std::string& why);
    void leftOut(const std::string& what);
    bool number(const Json& object, const char* key, float fallback, float& out);
    bool integer(const Json& object, const char* key, int fallback, int& out);
    bool boolean(const Json& object, const char* key, bool fallback, bool& out);
    bool text(const Json& object, const char* key, const std::string& fallback, std::string& out);
    // "rrggbbaa" (or "rrggbb" when !withAlpha, alpha then 1).
    bool color(const Json& object, const char* key, const char* fallback, bool withAlpha, Color4F& out);
    bool finiteArray(const Json& array, size_t maxSize, std::vector<float>& out, const std::string& what);

private:
    bool readHeader(const Json& root);
    bool readBones(const Json* bones);
    bool readSlots(const Json* slots);
    bool readIk(const Json* ik);
    bool readTransforms(const Json* transforms);
    bool boneList(const Json& constraint, const std::string& name, std::vector<int>& out);
    bool readSkins(const Json* skins);
    bool readSkin(const std::string& name, const Json& slots);
    std::unique_ptr<Attachment> readAttachment(const std::string& key, const Json& json, const Skin& skin,
                                               int slot, bool& skipped);
    bool readVertices(const Json& json, size_t vertexCount, const std::string& name, std::vector<int>& bones,
                      std::vector<float>& vertices);
    bool resolveLinkedMeshes();
    bool readEvents(const Json* events);

    // Animations (JsonAnimationReader.cpp).
    bool readAnimations(const Json* animations);
    bool readAnimation(const std::string& name, const Json& json, SkeletonClip& clip);
    bool readBoneTimelines(const Json& bones, SkeletonClip& clip);
    bool readSlotTimelines(const Json& slots, SkeletonClip& clip);
    bool readIkTimelines(const Json& ik, SkeletonClip& clip);
    bool readTransformTimelines(const Json& transforms, SkeletonClip& clip);
    bool readDeformSkins(const Json& skins, SkeletonClip& clip, bool nested);
    bool readDeform(const Json& keys, int slot, const Attachment* attachment, SkeletonClip& clip);
    bool readDrawOrder(const Json& keys, SkeletonClip& clip);
    bool readEventKeys(const Json& keys, SkeletonClip& clip);
    // Reads the keys of a curve timeline: `values` fills one number per channel from a
    // key; each channel's numbers are multiplied by factors[channel]. Rotations of the
    // older dialect go the short way between keys.
    template <class Values>
    bool readCurveKeys(const Json& keys, CurveTimeline& timeline, const std::vector<float>& factors, bool wrapAngles,
                       float& duration, Values values);
    bool readCurve(const Json& key, CurveTimeline& timeline, size_t index, const std::vector<float>& factors);
    bool checkTime(const Json& key, float& time, float& last);

    struct LinkedMesh {
        MeshAttachment* mesh;
        std::string skin, parent;
        int slot;
        bool inheritDeform;
    };

    SkeletonData& data_;
    const SkeletonAtlas* atlas_;
    float scale_;
    const std::string& source_;
    Dialect dialect_ = Dialect::Newer;
    size_t attachments_ = 0;
    std::vector<LinkedMesh> linked_;
    std::set<std::string> leftOut_;
};

}  // namespace detail
}  // namespace engine
