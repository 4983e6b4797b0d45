// Font name resolution and the face cache.
#include "engine/render/detail/FontRegistry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// Turns a font name into a loaded face and remembers the answer. faceForName treats a name with a
// font file extension as a package file and sends the others through the alias table; both ways
// use locateFaceFile to find a path and loadCached to reuse or load the face. If that yields
// nothing, the default lists are tried. faces_ owns the faces, while the maps and fallback_ hold
// plain pointers that can be dropped and rebuilt. Public calls lock mutex_, which is not
// recursive, so the helpers working on this state expect it held and must not call back into them.
constexpr const char* kSansRegularFace = "fonts/LiberationSans-Regular.ttf";
constexpr const char* kSansBoldFace = "fonts/LiberationSans-Bold.ttf";
constexpr const char* kWideRegularFace = "fonts/DejaVuSans.ttf";
constexpr const char* kWideBoldFace = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kFallbackFace = "fonts/DroidSansFallbackFull.ttf";

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isFaceFileName(const std::string& name) {
    std::string lower = lowercase(name);
    return lower.ends_with(".ttf") || lower.ends_with(".otf") || lower.ends_with(".ttc");
}

// Consulted only once a name has failed to resolve, to choose the bold defaults; "Foo-Black.ttf"
// counts as bold too.
bool mentionsBold(const std::string& name) {
    std::string lower = lowercase(name);
    return lower.find("bold") != std::string::npos || lower.find("black") != std::string::npos;
}

const std::vector<std::string>& sansRegularFaces() {
    static const std::vector<std::string> faces{kSansRegularFace, kWideRegularFace};
    return faces;
}

const std::vector<std::string>& sansBoldFaces() {
    static const std::vector<std::string> faces{kSansBoldFace, kWideBoldFace};
    return faces;
}

}  // namespace

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

FontRegistry::FontRegistry() {
    // The platform fonts the game names have no free equivalents. Layouts are sized for
    // Helvetica's advances, so names of that width use the metric-compatible Liberation Sans;
    // names of wider faces (Verdana shares DejaVu's metrics) keep DejaVu Sans. Either family
    // steps down to DejaVu Sans when its file is missing.
    for (const char* name : {"", "Helvetica", "Helvetica Neue", "Arial", "ArialMT", "Marker Felt",
                             "MarkerFelt-Thin", "Thonburi", "Trebuchet MS", "Sans", "Sans Serif", "Droid Sans",
                             "Liberation Sans"}) {
        aliases_[aliasKey(name)] = sansRegularFaces();
    }
    for (const char* name : {"Helvetica-Bold", "HelveticaNeue-Bold", "Arial-BoldMT", "Arial Bold", "MarkerFelt-Wide",
                             "Thonburi-Bold", "TrebuchetMS-Bold", "Sans Bold", "Liberation Sans Bold"}) {
        aliases_[aliasKey(name)] = sansBoldFaces();
    }
    for (const char* name : {"American Typewriter", "Georgia", "Verdana", "Courier", "DejaVu Sans"}) {
        // A list of one has no second choice: if this file is missing, faceForName warns and moves
        // on to the default lists.
        aliases_[aliasKey(name)] = {kWideRegularFace};
    }
    for (const char* name : {"American Typewriter Bold", "AmericanTypewriter-Bold", "Georgia-Bold", "Verdana-Bold",
                             "Courier-Bold", "DejaVu Sans Bold"}) {
        // Spellings may share a key: both American Typewriter names here become
        // "americantypewriterbold", and the second simply writes the same list again.
        aliases_[aliasKey(name)] = {kWideBoldFace};
    }
    systemDirectories_ = defaultSystemFontDirectories();
}

std::vector<std::string> FontRegistry::defaultSystemFontDirectories() {
    return {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
            "/usr/share/fonts/truetype/dejavu",      "/usr/share/fonts/truetype/droid",
            "/usr/share/fonts/truetype",             "/system/fonts"};
}

// Lets spelling variants meet: "Helvetica-Bold" and "helvetica bold" both become "helveticabold".
std::string FontRegistry::aliasKey(const std::string& fontName) {
    std::string key;
    for (unsigned char c : fontName) {
        if (c == ' ' || c == '-' || c == '_') continue;
        key.push_back(char(std::tolower(c)));
    }
    return key;
}

void FontRegistry::setAlias(const std::string& fontName, const std::string& faceFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the whole list, so the earlier step-down files no longer apply to this name. Names
    // already resolved may have used the old list, hence the clearing below.
    aliases_[aliasKey(fontName)] = {faceFile};
    byName_.clear();
}

void FontRegistry::setSystemFontDirectories(const std::vector<std::string>& directories) {
    std::lock_guard<std::mutex> lock(mutex_);
    systemDirectories_ = directories;
    byName_.clear();
    // Paths that failed to load are forgotten as well and get another try; the loaded faces
    // themselves stay in faces_.
    byPath_.clear();
    fallbackResolved_ = false;
    fallback_ = nullptr;
}

void FontRegistry::purge() {
    std::lock_guard<std::mutex> lock(mutex_);
    // faces_ is left alone because callers may still hold pointers into it. Clearing warned_ lets
    // the same problems be logged again.
    byName_.clear();
    byPath_.clear();
    warned_.clear();
    fallbackResolved_ = false;
    fallback_ = nullptr;
}

void FontRegistry::warnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) logWarning("%s", message.c_str());
}

std::string FontRegistry::locateFaceFile(const std::string& faceFile, bool packageOnly) const {
    std::string inPackage = FileUtils::instance().fullPathForFilename(faceFile);
    if (!inPackage.empty() || packageOnly) return inPackage;
    // Only the base name is looked up in the system folders: "fonts/DejaVuSans.ttf" is tried as
    // "DejaVuSans.ttf" in each, and the first match wins.
    std::string base = std::filesystem::path(faceFile).filename().string();
    for (const std::string& directory : systemDirectories_) {
        std::error_code error;
        std::filesystem::path candidate = std::filesystem::path(directory) / base;
        // The overload with an error code reports a missing or unreadable folder as false instead
        // of throwing, so the search goes on.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

FontFace* FontRegistry::loadCached(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    auto found = byPath_.find(fullPath);
    if (found != byPath_.end()) return found->second;
    // Faces already loaded before a purge are reused rather than read again.
    FontFace* face = nullptr;
    // A face's name is the full path it was loaded from, which makes this comparison work. The
    // scan runs only when byPath_ has no entry for the path.
    for (const auto& loaded : faces_) {
        if (loaded->getName() == fullPath) face = loaded.get();
    }
    if (!face) {
        std::unique_ptr<FontFace> loaded = FontFace::loadFromFile(fullPath);
        if (loaded) {
            // Taken before the move; the face stays at this address even when the vector of owners
            // grows.
            face = loaded.get();
            faces_.push_back(std::move(loaded));
        }
    }
    // A null is stored too, so an unreadable file is not opened again until byPath_ is cleared.
    byPath_[fullPath] = face;
    return face;
}

FontFace* FontRegistry::loadFirst(const std::vector<std::string>& faceFiles) {
    for (const std::string& faceFile : faceFiles) {
        if (FontFace* face = loadCached(locateFaceFile(faceFile, false))) return face;
    }
    return nullptr;
}

FontFace* FontRegistry::faceForName(const std::string& fontName) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by the name as given, so "Arial" and "arial" get separate entries that lead to the
    // same face.
    auto cached = byName_.find(fontName);
    if (cached != byName_.end()) return cached->second;

    FontFace* face = nullptr;
    if (isFaceFileName(fontName)) {
        face = loadCached(locateFaceFile(fontName, true));
        if (!face) warnOnce(fontName, "FontRegistry: font file '" + fontName + "' is missing or unreadable; using the default face");
    } else {
        auto alias = aliases_.find(aliasKey(fontName));
        if (alias != aliases_.end()) {
            face = loadFirst(alias->second);
            if (!face) {
                const std::string& wanted = alias->second.front();
                // Keyed by the file rather than the font name, so several names that need the same
                // missing file log one warning.
                warnOnce(wanted, "FontRegistry: face '" + wanted + "' for font '" + fontName + "' was not found; using the default face");
            }
        } else {
            warnOnce(fontName, "FontRegistry: unknown font '" + fontName + "'; using the default face");
        }
    }
    if (!face) {
        // A bold name tries the bold files first and takes a regular face if none loads. The lists
        // are used directly, so setAlias does not change this last resort.
        if (mentionsBold(fontName)) face = loadFirst(sansBoldFaces());
        if (!face) face = loadFirst(sansRegularFaces());
        if (!face) warnOnce("*default*", "FontRegistry: no default font face is available; text draws nothing");
    }
    byName_[fontName] = face;
    return face;
}

FontFace* FontRegistry::fallbackFace() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fallbackResolved_) {
        // Set before the attempt because a null fallback_ alone cannot tell "not tried yet" from
        // "tried and not found"; a failure is thus not repeated for each missing glyph.
        fallbackResolved_ = true;
        fallback_ = loadCached(locateFaceFile(kFallbackFace, false));
        if (!fallback_) warnOnce("*fallback*", "FontRegistry: no fallback face; glyphs missing from a face draw as boxes");
    }
    return fallback_;
}

}  // namespace engine
