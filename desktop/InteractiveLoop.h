// Real-time play in the window: its input becomes touches, keys, tilt and background
// switches; frames are stepped at the director's animation interval.
#pragma once

namespace desktop {

class Runtime;

// Returns the exit status once the window closes or the run ends.
int runInteractive(Runtime& runtime);

}  // namespace desktop
