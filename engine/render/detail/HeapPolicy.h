// The C library's heap tuning for a process that draws with this engine: pictures come and
// go in megabytes with the scenes, and software GL drivers allocate and free blocks every frame.
#pragma once

namespace engine::detail {

// True for the renderer names of Mesa's CPU rasterisers (llvmpipe, softpipe, swrast).
bool isSoftwareRenderer(const char* glRenderer);

// Buffers of 128 KB and more get mappings of their own, so a freed picture goes back to the
// system; freed memory at the heap's top up to 32 MB stays mapped, so the frame's own
// buffers are not faulted in afresh every frame. Called when the texture cache starts.
void mapLargeBuffersApart();

// Under a software driver the heap's top swings by more than 32 MB between frames with many
// sprites: up to 64 MB of it stays mapped. Called when the renderer finds such a driver.
void keepHeapForSoftwareDriver();

// What the scenes freed goes back to the system (after a scene change).
void returnFreedMemory();

}  // namespace engine::detail
