// One generator run: read the manifest, make what is missing or out of date, in parallel.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct Options {
    std::filesystem::path manifest;
    std::filesystem::path filesDir;   // sources of "copy" lines
    std::filesystem::path outDir;
    std::filesystem::path fontPath;   // TrueType face for labels and bitmap fonts
    unsigned jobs = 0;                // 0: one per hardware thread
    bool force = false;               // remake everything
    // What changes of the generator itself invalidate; empty: the running executable's
    // size and modification time.
    std::string generatorIdentity;
};

struct Report {
    std::vector<std::string> errors;    // skipped lines and files that failed
    std::vector<std::string> warnings;  // missing optional inputs
    size_t generated = 0;
    size_t upToDate = 0;
    size_t removed = 0;                 // outputs of lines no longer in the manifest
    size_t atlasPagesMade = 0;          // 0 when the pages were up to date
    bool manifestRead = false;
};

// The stamp file, inside outDir, that remembers what each output was made from.
inline constexpr const char* kStampName = ".artgen-stamp";

Report run(const Options& options);

}  // namespace artgen
