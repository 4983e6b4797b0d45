// Reads a skeleton-data file (our JSON format, described in SkeletonJson.cpp) into
// SkeletonData, resolving region attachments against an atlas.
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
    static constexpr size_t kMaxSkins = 256;
    static constexpr size_t kMaxAttachments = 16384;
    static constexpr size_t kMaxAnimations = 1024;
    static constexpr size_t kMaxKeys = 65536;           // per timeline
    static constexpr size_t kMaxPolygonVertices = 1024;

    // Null with one log line when the file is missing, too large or malformed. Lengths,
    // positions, sizes and translations are multiplied by `scale`.
    static std::shared_ptr<SkeletonData> readFile(const std::string& file,
                                                  std::shared_ptr<SkeletonAtlas> atlas, float scale);
    static std::shared_ptr<SkeletonData> readText(const std::string& text,
                                                  std::shared_ptr<SkeletonAtlas> atlas, float scale,
                                                  const std::string& sourceName);
};

}  // namespace engine
