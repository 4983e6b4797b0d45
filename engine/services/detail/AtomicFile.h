// Whole-file replacement that a crash cannot leave half-written: temp file, fsync, rename,
// fsync of the directory.
#pragma once

#include <cstddef>
#include <string>

namespace engine::detail {

// Writes `size` bytes to `path` through a temporary file in the same directory. Returns
// false (after one log line) when any step fails; the old file, if any, is then untouched
// and the temporary file is removed.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);

// The prefix every temporary file of writeFileAtomically starts with, so callers and tests
// can recognise leftovers.
inline constexpr const char* kAtomicTempPrefix = ".tmp-";

}  // namespace engine::detail
