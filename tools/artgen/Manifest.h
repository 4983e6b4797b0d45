// The placeholder-art manifest: one line per package file saying how to make it.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

enum class EntryKind { Picture, Sound, Particle, BitmapFont, Copy, CopySystem, SkeletonAtlas };

// One picture of a skeleton atlas: its region name, size and optional colour.
struct SkeletonPart {
    std::string name;
    int width = 0, height = 0;
    bool hasColor = false;
    Rgb color;
};

struct Entry {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the manifest's column order
    int line = 0;           // 1-based line in the manifest
    std::string path;       // relative output path, '/'-separated
    EntryKind kind = EntryKind::Picture;
    std::string definition;       // the line's words re-joined: what the output depends on
    // Picture; `glyph`, when set, is drawn as large as fits instead of the name (digit sets)
    int width = 0, height = 0;
    bool jpeg = false;
    std::string glyph;
    bool repeats = false;   // drawn tiled: stays a file of its own, outside the atlas pages
    // Picture, Particle, BitmapFont
    bool hasColor = false;
    Rgb color;
    // Sound
    double seconds = 0.3;
    double hz = 0.0;        // 0: derived from the name
    // Particle: how long the emitter emits; negative: until stopped
    bool embedTexture = false;
    double emitSeconds = -1;
    // BitmapFont
    int fontSize = 0;
    // Copy (relative to the files folder) and CopySystem (absolute)
    std::string source;
    // SkeletonAtlas: the parts, and whether the atlas uses the older "xy/size" keys
    std::vector<SkeletonPart> parts;
    bool olderAtlasKeys = false;

    // Every file the entry writes: `path`, plus the particle texture or the font or atlas page.
    std::vector<std::string> outputs() const;
};

struct ManifestParse {
    std::vector<Entry> entries;
    // "manifest.txt:12: <what is wrong>" for every skipped line.
    std::vector<std::string> errors;
};

// Parses manifest text; `sourceName` prefixes the messages. Bad lines are skipped.
ManifestParse parseManifest(const std::string& text, const std::string& sourceName);

// True for a relative '/'-separated path with no empty, "." or ".." parts.
bool isSafeRelativePath(const std::string& path);

}  // namespace artgen
