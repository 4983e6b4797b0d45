// Logging listeners shared by the skeleton trial scenes.
#include "game/devscenes/SkeletonLogListeners.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"

void addSkeletonLogListeners(engine::SkeletonAnimation* skeletonNode, const char* missingName) {
    if (!skeletonNode) return;
    // The listener runs long after this function has returned, so it keeps its own copy of the
    // text instead of the caller's pointer. A null name becomes empty text, because building a
    // string from null is undefined.
    const std::string missing = missingName ? missingName : "";
    // The node owns its listeners, so the raw pointer outlives every call.
    skeletonNode->setStartListener([skeletonNode, missing](int trackIndex) {
        // The track is looked up when the listener runs, so the name is that of the animation then
        // on it. Either the entry or its animation may be null.
        const engine::TrackEntry* entry = skeletonNode->getCurrent(trackIndex);
        const engine::SkeletonClip* animation = entry ? entry->getAnimation() : nullptr;
        engine::logDebug("%d start: %s", trackIndex, animation ? animation->getName().c_str() : missing.c_str());
    });
    skeletonNode->setEndListener([](int trackIndex) { engine::logDebug("%d end", trackIndex); });
    skeletonNode->setCompleteListener(
        [](int trackIndex, int loopCount) { engine::logDebug("%d complete: %d", trackIndex, loopCount); });
    skeletonNode->setEventListener([](int trackIndex, const engine::SkeletonEvent& event) {
        // The text pointers are borrowed from the event and used only within this log call.
        engine::logDebug("%d event: %s, %d, %f, %s", trackIndex, event.getName().c_str(), event.intValue,
                         static_cast<double>(event.floatValue), event.stringValue.c_str());
    });
}
