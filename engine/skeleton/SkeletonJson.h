// Reads the editor's JSON skeleton export into SkeletonData, resolving region and mesh
// attachments against an atlas. The dialect follows the version in the "skeleton" header.
#pragma once

#include <memory>
#include <string>

namespace engine {

class SkeletonAtlas;
class SkeletonData;

class SkeletonJson {
public:
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr size_t kMaxBones = 1024;
    static constexpr size_t kMaxSlots = 1024;
    static constexpr size_t kMaxConstraints = 256;
    static constexpr size_t kMaxSkins = 256;
    static constexpr size_t kMaxAttachments = 16384;
    static constexpr size_t kMaxAnimations = 1024;
    static constexpr size_t kMaxTimelines = 8192;       // per animation
    static constexpr size_t kMaxKeys = 65536;           // per timeline
    static constexpr size_t kMaxPolygonVertices = 8192;  // per mesh or bounding box
    // Editor versions read: 3.5 up to (not including) 4.3.
    static constexpr int kOldestMajor = 3, kOldestMinor = 5;
    static constexpr int kNewestMajor = 4, kNewestMinor = 2;

    // Null with one log line when the file is missing, too large, malformed or of a version
    // outside the range read. Lengths, positions, sizes, vertices and translations are
    // multiplied by `scale`.
    static std::shared_ptr<SkeletonData> readFile(const std::string& file,
                                                  std::shared_ptr<SkeletonAtlas> atlas, float scale);
    static std::shared_ptr<SkeletonData> readText(const std::string& text,
                                                  std::shared_ptr<SkeletonAtlas> atlas, float scale,
                                                  const std::string& sourceName);
};

}  // namespace engine
