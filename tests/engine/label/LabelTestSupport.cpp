// Temporary package folders for the label tests.
#include "LabelTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/BitmapFont.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/FontRegistry.h"
#include "engine/services/FileUtils.h"

namespace labeltest {

namespace fs = std::filesystem;

// Makes a temporary folder the engine's package root and undoes that on destruction. The root is
// global, so the constructor saves the old one before replacing it, and nested instances must end
// in reverse order. Font caches are purged at both ends, so a face or font loaded under one root
// is not reused under another.
TempPackage::TempPackage() {
    std::string pattern = (fs::temp_directory_path() / "engine-label-XXXXXX").string();
    // mkdtemp fills in the X's inside the string's own buffer; on failure it returns null and
    // path_ stays empty.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
    previousRoot_ = engine::FileUtils::instance().getPackageRoot();
    engine::FileUtils::instance().setPackageRoot(path_);
    engine::FontRegistry::instance().purge();
    engine::BitmapFont::purgeCache();
}

TempPackage::~TempPackage() {
    engine::FileUtils::instance().setPackageRoot(previousRoot_);
    engine::FontRegistry::instance().purge();
    engine::BitmapFont::purgeCache();
    engine::TextureCache::instance().removeAllTextures();
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

void TempPackage::write(const std::string& name, const std::string& content) const {
    fs::path target = fs::path(path_) / name;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
}

void TempPackage::copyIn(const std::string& sourcePath, const std::string& name) const {
    fs::path target = fs::path(path_) / name;
    fs::create_directories(target.parent_path());
    fs::copy_file(sourcePath, target, fs::copy_options::overwrite_existing);
}

}  // namespace labeltest
