#include "desktop/StartupHeap.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {

namespace {

#if defined(__GLIBC__)
// Measured: 4 MB cuts the time to the first frame about as much as 16 MB and leaves the
// tour's peak memory about 3 MB lower.
constexpr int kStartupStep = 4 << 20;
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
