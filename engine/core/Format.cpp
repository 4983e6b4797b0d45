/*
 * Builds a string from printf-style arguments in two passes, one to measure and one to write.
 */
#include "engine/core/Format.h"

#include <cstdio>

namespace engine {

std::string formatV(const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf uses up its va_list, so measuring takes a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative length is an encoding error and yields an empty string, just as empty output
    // does.
    if (length <= 0) return {};
    std::string out(static_cast<size_t>(length), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = formatV(fmt, args);
    va_end(args);
    return out;
}

}  // namespace engine
