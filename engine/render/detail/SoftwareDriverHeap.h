// Allocator policy for software GL drivers, which bin every frame's triangles in freshly
// allocated blocks on the CPU and free them once the frame is rasterised.
#pragma once

namespace engine::detail {

// True for the renderer names of Mesa's CPU rasterisers (llvmpipe, softpipe, swrast).
bool isSoftwareRenderer(const char* glRenderer);

// Keeps freed memory at the top of the heap mapped (up to a bound) so the driver's per-frame
// blocks are not handed back to the kernel and faulted in again on the next frame; pictures
// and other large buffers stay in mappings of their own and are returned when freed. Once
// per process; a no-op where the C library has no such tuning.
void keepHeapForSoftwareDriver();

}  // namespace engine::detail
