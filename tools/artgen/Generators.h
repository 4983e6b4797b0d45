// Makers of each kind of package file: pictures, tones, particle definitions, bitmap
// fonts and copies.
#pragma once

#include "Manifest.h"
#include "TextRenderer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct GenerateContext {
    std::filesystem::path outDir;
    std::filesystem::path filesDir;
    TextRenderer* text = nullptr;  // null: no font, pictures carry no label
};

// Writes every output of `entry`; returns "" on success or what went wrong. Problems that
// do not stop the file being made go to `warnings`.
std::string generateEntry(const Entry& entry, GenerateContext& context, std::vector<std::string>& warnings);

// The stable colour of a picture without an explicit one.
Rgb colorForName(const std::string& path);

// Building blocks, also used by the tests.
Canvas drawPicture(const Entry& entry, TextRenderer* text);
std::vector<uint8_t> makeToneWav(double seconds, double hz);
std::string makeParticlePlist(const Entry& entry, const std::string& textureFileName,
                              const std::string& textureImageData);
std::string base64(const std::vector<uint8_t>& bytes);
bool gzipBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

}  // namespace artgen
