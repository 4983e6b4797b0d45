#include "desktop/StartupHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {

namespace {

#if defined(__GLIBC__)
// Measured: 4 to 64 MB cut the first frame alike; the driver's first shaders fit in this.
constexpr int kStartupStep = 16 << 20;
// glibc's own M_TOP_PAD.
constexpr int kUsualStep = 128 << 10;
#endif

}  // namespace

void growHeapInLargeSteps() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kStartupStep);
#endif
}

void growHeapInUsualSteps() {
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kUsualStep);
#endif
}

}  // namespace desktop
