// Fuzzes the skeleton JSON reader: any input loads or is refused with a log line, and what
// loads can be posed by every animation at several times, constraints and vertices included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::SkeletonData> skeletonData = engine::SkeletonJson::readText(text, nullptr, 1, "fuzz.json");
    if (!skeletonData) return 0;
    if (skeletonData->bones.empty()) std::abort();
    engine::Skeleton skeleton(skeletonData);
    engine::AnimationState state(skeletonData);
    for (const auto& clip : skeletonData->animations) {
        for (float time : {0.0f, 0.37f, 1.5f, 1e6f}) {
            clip->apply(skeleton, time, true, 0.5f);
            skeleton.updateWorldTransform();
            for (const auto& slot : skeleton.getSlots()) (void)slot->computeWorldVertices();
        }
        std::vector<engine::SkeletonEvent> events;
        clip->collectEvents(-1, 1e9f, true, events);
        state.setAnimation(0, clip.get(), true);
        state.update(1e7f);
        state.apply(skeleton);
    }
    for (const auto& skin : skeletonData->skins) (void)skeleton.setSkin(skin->getName());
    return 0;
}
