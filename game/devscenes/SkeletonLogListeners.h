// The four logging listeners that the skeleton trial scenes put on their skeleton: one log
// line for every start, end, completed loop and event, nothing else.
#pragma once

namespace engine {
class SkeletonAnimation;
}

// Lines: "%d start: %s" (the animation now on the track, `missingName` when there is none),
// "%d end", "%d complete: %d" and "%d event: %s, %d, %f, %s". A null node is ignored.
void addSkeletonLogListeners(engine::SkeletonAnimation* skeletonNode, const char* missingName);
