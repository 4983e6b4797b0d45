// The file name an icon address is stored under.
#include "game/app/IconName.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Format.h"

namespace {

// Turns an icon address into a bare file name: the text after the last slash is kept if it passes
// the plain-picture check and is hashed otherwise. Endings compare without regard to case because
// the name's side is lowered, so the tails passed in must already be lower case.
bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char lowerTail, char c) {
                          return std::tolower(static_cast<unsigned char>(c)) == lowerTail;
                      });
}

bool isPlainPictureName(const std::string& name) {
    if (name.empty() || name.size() > kMaxPlainIconNameLength || name[0] == '.')
        return false;
    for (char c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        // A query string is enough to fail here: "a.png?v=2" holds '?' and '=', so that segment
        // gets a hashed name.
        if (!plain) return false;
    }
    for (const char* ending : {".png", ".jpg", ".jpeg", ".webp", ".gif"})
        if (endsWithNoCase(name, ending) && name.size() > std::string(ending).size()) return true;
    return false;
}

uint64_t fnv1a64(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    // Reading bytes as unsigned keeps values above 127 from being sign-extended into the upper
    // bits of the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string iconFileNameOfUrl(const std::string& url) {
    const size_t slash = url.rfind('/');
    std::string segment = slash == std::string::npos ? url : url.substr(slash + 1);
    if (segment.empty()) return std::string();
    if (isPlainPictureName(segment)) return segment;
    return engine::format("ccbicon_%016llx", static_cast<unsigned long long>(fnv1a64(segment)));
}
