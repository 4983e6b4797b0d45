// The file name a cross-promotion icon is stored under, from its address (outside data).
#pragma once

#include <cstddef>
#include <string>

// Longest icon file name kept as the address gives it.
inline constexpr size_t kMaxPlainIconNameLength = 128;

// The address's last path segment when that is a plain picture name (letters, digits, '.',
// '_', '-'; not starting with '.'; at most kMaxPlainIconNameLength; a .png, .jpg, .jpeg,
// .webp or .gif ending), otherwise "ccbicon_" and 16 hex digits of a hash of the segment, so
// no address can name another folder or a file of the game. Empty when the address ends
// with '/'.
std::string iconFileNameOfUrl(const std::string& url);
