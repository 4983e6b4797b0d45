// Reading whole files and writing them so a reader never sees half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& out);
// Creates parent folders, writes a temporary sibling, syncs it and renames it into place.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, size_t size, std::string& error);
inline bool writeFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return writeFileAtomic(path, bytes.data(), bytes.size(), error);
}
inline bool writeFileAtomic(const std::filesystem::path& path, const std::string& text, std::string& error) {
    return writeFileAtomic(path, text.data(), text.size(), error);
}

}  // namespace artgen
