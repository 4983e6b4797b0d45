// The global design sizes by which every scene, dialog and mini-game lays itself out.
#pragma once

#include "engine/core/Geometry.h"

// The design size (design units); 640 x 960 until start-up fixes it, written by nothing else.
extern engine::Size kSizeDevice;
// The same design size, for the mini-game screens.
extern engine::Size kMiniGameSizeDevice;

// Portrait 640 x 960 widened (or lengthened) to the frame's own aspect ratio, so that the
// whole design area shows with nothing cut off. A frame with a side that is not a positive
// finite number gives 640 x 960 (logged).
engine::Size designSizeForFrame(const engine::Size& framePixels);
