#include "engine/render/detail/HeapPolicy.h"

#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// The kept top only ever grows, so the texture cache and the renderer may start in either order.
void keepTopOfAtLeast(int bytes) {
#if defined(__GLIBC__)
    static std::mutex mutex;
    static int kept = 0;
    const std::lock_guard<std::mutex> lock(mutex);
    if (bytes <= kept) return;
    if (mallopt(M_TRIM_THRESHOLD, bytes) != 1) {
        logInfo("heap: the trim threshold stays glibc's own");
        return;
    }
    kept = bytes;
#else
    (void)bytes;
#endif
}

}  // namespace

bool isSoftwareRenderer(const char* glRenderer) {
    if (!glRenderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(glRenderer, name)) return true;
    return false;
}

void mapLargeBuffersApart() {
#if defined(__GLIBC__)
    // Fixed: glibc would otherwise raise the threshold after the first large free and carve
    // later pictures from the heap, whose freed middle never goes back.
    constexpr int kLargeBuffer = 128 * 1024;
    static const bool mapped = mallopt(M_MMAP_THRESHOLD, kLargeBuffer) == 1;
    if (!mapped) logInfo("heap: large buffers keep glibc's sliding mapping threshold");
#endif
    keepTopOfAtLeast(32 << 20);
}

void keepHeapForSoftwareDriver() { keepTopOfAtLeast(64 << 20); }

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine::detail
