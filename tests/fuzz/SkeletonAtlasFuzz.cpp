// Fuzzes the text atlas reader: any input loads or is refused with a log line, and every
// region of what loads maps its corners inside its page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAtlas.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto atlas = engine::SkeletonAtlas::createFromText(text, "/nonexistent/", "fuzz.atlas");
    if (!atlas) return 0;
    for (const engine::AtlasRegion& region : atlas->getRegions()) {
        if (region.page < 0 || size_t(region.page) >= atlas->getPages().size()) std::abort();
        const engine::AtlasPage& page = atlas->getPages()[size_t(region.page)];
        for (float s : {0.0f, 1.0f})
            for (float t : {0.0f, 1.0f}) {
                const engine::Vec2 uv = region.pageUV(s, t, page);
                if (page.pixelSize.width > 0 && (uv.x < -1e-4f || uv.x > 1.0001f || uv.y < -1e-4f || uv.y > 1.0001f))
                    std::abort();
            }
        if (atlas->findRegion(region.name) == nullptr) std::abort();
    }
    return 0;
}
