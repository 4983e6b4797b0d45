#include "engine/render/detail/SoftwareDriverHeap.h"

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"

namespace engine::detail {

bool isSoftwareRenderer(const char* glRenderer) {
    if (!glRenderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(glRenderer, name)) return true;
    return false;
}

void keepHeapForSoftwareDriver() {
#if defined(__GLIBC__)
    static const bool applied = [] {
        // Measured with ten thousand sprites a frame: the heap top swings by more than 32 MB
        // between frames, and a trimmed top costs hundreds of page faults per frame.
        constexpr int kKeptTop = 64 << 20;
        // Fixed rather than glibc's sliding threshold, so decoded pictures keep their own
        // mappings and go back to the kernel when freed.
        constexpr int kOwnMapping = 1 << 20;
        const bool ok = mallopt(M_TRIM_THRESHOLD, kKeptTop) == 1 && mallopt(M_MMAP_THRESHOLD, kOwnMapping) == 1;
        if (!ok) logInfo("Renderer: the heap keeps its default trimming");
        return ok;
    }();
    (void)applied;
#endif
}

}  // namespace engine::detail
