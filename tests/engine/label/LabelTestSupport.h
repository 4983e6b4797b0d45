// Shared pieces of the label tests: a throwaway package folder and system face paths.
#pragma once

#include <string>

namespace labeltest {

// The system faces the registry falls back on when the package has none: Liberation Sans
// for Helvetica-width names, DejaVu Sans for wider names and when Liberation is missing.
constexpr const char* kLiberationDirectory = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kSystemRegular = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kSystemBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr const char* kDejaVuDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// A temporary folder made the package root while it lives; the previous root, the font
// registry's caches and the bitmap-font cache are restored or purged around it.
class TempPackage {
public:
    TempPackage();
    ~TempPackage();
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to `name` inside the package, creating folders.
    void write(const std::string& name, const std::string& content) const;
    void copyIn(const std::string& sourcePath, const std::string& name) const;

private:
    std::string path_;
    std::string previousRoot_;
};

}  // namespace labeltest
