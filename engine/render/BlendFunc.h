// A source/destination blend factor pair, as GL enum values (particle files store them so).
#pragma once

#include <cstdint>

namespace engine {

struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }

    // Default for every texture and colour: sources carry premultiplied alpha.
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    // For sources whose colour is not multiplied by alpha.
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    // Adds the source onto what is there (glows, sparks).
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc disabled() { return {1, 0}; }
};

}  // namespace engine
