// Maps font names ("Helvetica-Bold", "fonts/Foo.ttf") to loaded faces, with a CJK-capable
// fallback face for glyphs the chosen face lacks.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/render/detail/FontFace.h"

namespace engine {

// A system font name resolves through the alias table to a bundled face in the package, else
// to the same face among the system folders. Helvetica, Arial and other names of that width
// use "fonts/LiberationSans-Regular.ttf" (or "-Bold"), which share Helvetica's advances, and
// quietly step down to "fonts/DejaVuSans.ttf" (or "-Bold") when that file is missing; names
// of wider faces (Verdana, Georgia, Courier, American Typewriter) use DejaVu Sans. A name
// ending in ".ttf" or ".otf" is a package file. A name that resolves to nothing logs once and
// uses the default face, the one of "Helvetica" ("Helvetica-Bold" when the name says "bold").
// Faces are loaded once and live as long as the registry. Thread-safe.
class FontRegistry {
public:
    static FontRegistry& instance();
    FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // The face for `fontName`; null only when not even the default face can be loaded.
    FontFace* faceForName(const std::string& fontName);
    // The face tried for glyphs the primary face lacks; null when none is available.
    FontFace* fallbackFace();
    // The face of the empty name.
    FontFace* defaultFace() { return faceForName(""); }

    // Makes `fontName` (compared without case, spaces or hyphens) use the face file
    // `faceFile`, a package name tried first in the package, then in the system folders.
    void setAlias(const std::string& fontName, const std::string& faceFile);
    // Folders searched after the package for bundled face files; absolute paths.
    static std::vector<std::string> defaultSystemFontDirectories();
    void setSystemFontDirectories(const std::vector<std::string>& directories);
    // Forgets every loaded face (tests switch packages with it). Faces handed out before
    // stay valid until the registry dies.
    void purge();

private:
    // The full path of a face file: the package first, then the system folders by base name.
    std::string locateFaceFile(const std::string& faceFile, bool packageOnly) const;
    FontFace* loadCached(const std::string& fullPath);
    // The first of `faceFiles` that is found and loads; null when none does.
    FontFace* loadFirst(const std::vector<std::string>& faceFiles);
    static std::string aliasKey(const std::string& fontName);
    void warnOnce(const std::string& key, const std::string& message);

    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> aliases_;  // alias key -> face files, preferred first
    std::vector<std::string> systemDirectories_;
    std::map<std::string, FontFace*> byPath_;     // full path -> face (null: unreadable)
    std::map<std::string, FontFace*> byName_;     // font name -> resolved face
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::set<std::string> warned_;
    bool fallbackResolved_ = false;
    FontFace* fallback_ = nullptr;
};

}  // namespace engine
