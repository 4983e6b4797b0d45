#include "desktop/StartupHeap.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/render/detail/HeapPolicy.h"

namespace desktop {

namespace {

#if defined(__GLIBC__)
// Measured: 4 to 64 MB cut the time to the first frame alike.
constexpr int kStartupStep = 16 << 20;
// glibc's own M_TOP_PAD.
constexpr int kUsualStep = 128 << 10;
// glibc's largest mapping threshold.
constexpr int kLargestThreshold = 32 << 20;
#endif

}  // namespace

void growHeapInLargeSteps() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kStartupStep);
#endif
}

void keepLargeBuffersInHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestThreshold);
#endif
}

void restoreUsualHeap() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kUsualStep);
#endif
    engine::detail::mapLargeBuffersApart();
}

}  // namespace desktop
