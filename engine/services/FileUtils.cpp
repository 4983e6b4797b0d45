// Path resolution through the package and its search paths, whole-file reads and the
// writable directory.
#include "engine/services/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/services/detail/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Turns names into full paths and runs file operations on the result. Reads go through resolve,
// which probes the search paths and then the package root, while writes and removals go through
// writablePathFor, which joins relative names onto the writable directory. Both pass relative
// names through normaliseRelative first and take absolute ones as given. Stored folders end in
// '/', so joining is plain concatenation. The mutex guards the stored paths; methods copy them out
// under it and touch the disk after releasing it.
bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Leaves an empty string empty, because a lone "/" would turn "no folder" into the file system
// root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// Collapses ".", ".." and repeated separators of a relative name. False when a ".." would
// climb above the start, which is how a name built from outside text escapes its base.
bool normaliseRelative(const std::string& name, std::string* out) {
    // The segments act as a stack: a name is pushed, ".." pops the last one. For "a//b/../c/" the
    // stack goes a; a, b; a; a, c, and the result is "a/c/". For "a/../../b" the second ".." finds
    // the stack empty and the name is refused.
    std::vector<std::string> segments;
    size_t start = 0;
    // With <= the empty segment after a final '/' is still visited and skipped, and an empty name
    // makes one pass and yields an empty result.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) return false;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = end + 1;
    }
    // The result can be empty with a true return, as for "." or "a/..". No separator is added
    // then, since "/" would read as an absolute path; callers test for the empty case themselves.
    out->clear();
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i) out->push_back('/');
        out->append(segments[i]);
    }
    // A trailing separator names a directory; keep it so the caller's meaning survives.
    if (!out->empty() && !name.empty() && name.back() == '/') out->push_back('/');
    return true;
}

// stat follows symbolic links, so a link to a regular file counts as one and a dangling link
// counts as missing.
bool statEntry(const std::string& path, bool wantRegularFile) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    return wantRegularFile ? S_ISREG(info.st_mode) : true;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A relative folder handed to the setters is taken against the current directory once, when
// set: resolved names are then absolute, so a name that comes back (the texture cache keys
// pictures by their resolved path) is not joined onto the root a second time.
std::string absoluteFolder(const std::string& path) {
    // An absolute path keeps its spelling apart from the added separator; only a relative one is
    // normalised below, so "res/../data" set while in /game becomes "/game/data/".
    if (isAbsolute(path)) return withTrailingSlash(path);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        logWarning("FileUtils: cannot make '%s' absolute: %s", path.c_str(), error.message().c_str());
        return withTrailingSlash(path);
    }
    return withTrailingSlash(absolute.lexically_normal().string());
}

std::string defaultPackageRoot() {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    // The fallback "./" still ends in a separator, so root plus name stays a valid path when the
    // current directory cannot be read.
    return error ? std::string("./") : withTrailingSlash(cwd.string());
}

std::string defaultWritablePath() {
    // A variable that is unset, empty or relative is passed over. With XDG_DATA_HOME=/data the
    // result is "/data/morvane/"; with it set to "data" the choice falls to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && isAbsolute(data))
        return withTrailingSlash(data) + "morvane/";
    if (const char* home = std::getenv("HOME"); home && isAbsolute(home))
        return withTrailingSlash(home) + ".local/share/morvane/";
    return "/tmp/morvane/";
}

bool ensureDirectory(const std::string& path) {
    std::error_code error;
    // The outcome is judged by the directory test below and not by this call's error, so a folder
    // that already exists, or that another thread creates meanwhile, counts as success.
    std::filesystem::create_directories(path, error);
    if (isDirectory(path)) return true;
    // The error can be unset here, hence the fixed text as a second choice for the message.
    logError("FileUtils: cannot create directory '%s': %s", path.c_str(),
             error ? error.message().c_str() : "not a directory");
    return false;
}

// Works for both std::string and std::vector<uint8_t>, since it needs just clear, insert and end.
// A 150000-byte file arrives as chunks of 65536, 65536 and 18928 bytes.
template <class Container>
bool readWhole(const std::string& path, Container* out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    out->clear();
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out->insert(out->end(), buffer, buffer + count);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before the file is closed. A partial read is cleared so that
    // callers never get a truncated file.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) out->clear();
    return !failed;
}

}  // namespace

FileUtils& FileUtils::instance() {
    // Never destroyed: host threads (a JVM's, say) may still use it while the process exits.
    static FileUtils* const utils = new FileUtils();
    return *utils;
}

// Works out the paths without creating anything; the writable folder is made when getWritablePath
// first needs it.
FileUtils::FileUtils() : packageRoot_(defaultPackageRoot()), writablePath_(defaultWritablePath()) {}

void FileUtils::setPackageRoot(const std::string& path) {
    // Built before the lock is taken, so looking up the current directory does not hold up other
    // threads.
    std::string root = path.empty() ? defaultPackageRoot() : absoluteFolder(path);
    std::lock_guard lock(mutex_);
    packageRoot_ = std::move(root);
}

std::string FileUtils::getPackageRoot() const {
    std::lock_guard lock(mutex_);
    return packageRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normalised;
    for (const std::string& path : paths) {
        // Entries that searchPathFor turns down are left out; the rest keep their order, and the
        // finished list replaces the old one in one step.
        std::string entry = searchPathFor(path);
        if (!entry.empty()) normalised.push_back(std::move(entry));
    }
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(normalised);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = searchPathFor(path);
    if (entry.empty()) return;
    std::lock_guard lock(mutex_);
    // An entry already in the list keeps its position, even when front is asked for.
    for (const std::string& existing : searchPaths_)
        if (existing == entry) return;
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), std::move(entry));
}

void FileUtils::removeSearchPath(const std::string& path) {
    // Normalised as on adding, so "./hd" removes the entry stored as "hd/".
    std::string entry = searchPathFor(path);
    if (entry.empty()) return;
    std::lock_guard lock(mutex_);
    std::erase(searchPaths_, entry);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

// Search paths come from the program, but a relative one still may not leave the package.
std::string FileUtils::searchPathFor(const std::string& path) const {
    if (path.empty()) return {};
    if (isAbsolute(path)) return withTrailingSlash(path);
    // A relative entry stays relative in the list. It is joined to the root during each lookup, so
    // it follows a later setPackageRoot.
    std::string normalised;
    if (!normaliseRelative(path, &normalised)) {
        logWarning("FileUtils: search path '%s' leaves the package root; ignored", path.c_str());
        return {};
    }
    // "." or "./" means the root itself, which is searched last anyway.
    return normalised.empty() ? std::string() : withTrailingSlash(normalised);
}

// Writes fullPath on success only. With root "/game/" and search path "hd/", "img/./a.png" is
// tried as "/game/hd/img/a.png", then "/game/img/a.png".
bool FileUtils::resolve(const std::string& filename, bool wantRegularFile,
                        std::string* fullPath) const {
    if (filename.empty()) return false;
    if (isAbsolute(filename)) {
        if (!statEntry(filename, wantRegularFile)) return false;
        *fullPath = filename;
        return true;
    }
    std::string relative;
    if (!normaliseRelative(filename, &relative) || relative.empty()) {
        logWarning("FileUtils: refusing '%s': it leaves the package root", filename.c_str());
        return false;
    }
    std::string root;
    std::vector<std::string> searchPaths;
    {
        // Root and search paths are copied under one lock, so a lookup never mixes the two from
        // different moments, and the stat calls run without the mutex.
        std::lock_guard lock(mutex_);
        root = packageRoot_;
        searchPaths = searchPaths_;
    }
    // The empty entry stands for the root itself; being last, it lets files in the search paths
    // override those in the package.
    searchPaths.push_back(std::string());
    for (const std::string& searchPath : searchPaths) {
        std::string candidate = isAbsolute(searchPath) ? searchPath : root + searchPath;
        candidate += relative;
        // When a regular file is wanted, a directory of the same name does not end the search.
        if (statEntry(candidate, wantRegularFile)) {
            *fullPath = std::move(candidate);
            return true;
        }
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::string fullPath;
    return resolve(filename, false, &fullPath) ? fullPath : std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string fullPath;
    return resolve(filename, true, &fullPath);
}

bool FileUtils::isDirectoryExist(const std::string& dirname) const {
    std::string fullPath;
    // The first match of any kind is the one tested, the same entry fullPathForFilename would
    // return.
    return resolve(dirname, false, &fullPath) && isDirectory(fullPath);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string fullPath;
    std::string content;
    // An empty file and a failure both return an empty string; the failure differs by its warning.
    if (!resolve(filename, true, &fullPath)) {
        logWarning("FileUtils: file not found: '%s'", filename.c_str());
    } else if (!readWhole(fullPath, &content)) {
        logWarning("FileUtils: cannot read '%s': %s", fullPath.c_str(), std::strerror(errno));
    }
    return content;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string fullPath;
    std::vector<uint8_t> data;
    if (!resolve(filename, true, &fullPath)) {
        logWarning("FileUtils: file not found: '%s'", filename.c_str());
    } else if (!readWhole(fullPath, &data)) {
        logWarning("FileUtils: cannot read '%s': %s", fullPath.c_str(), std::strerror(errno));
    }
    return data;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        // The copy lets the lock go before the disk is touched. The path is returned even if the
        // folder cannot be created, with an error logged.
        path = writablePath_;
    }
    // Cheap when it exists; keeps the promise even if someone removed the folder.
    if (!isDirectory(path)) ensureDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) {
        logWarning("FileUtils: empty writable path ignored");
        return;
    }
    std::string normalised = absoluteFolder(path);
    // The new path is stored even if this fails; getWritablePath tries again on its next call.
    ensureDirectory(normalised);
    std::lock_guard lock(mutex_);
    writablePath_ = std::move(normalised);
}

bool FileUtils::writablePathFor(const std::string& path, std::string* fullPath) const {
    if (path.empty()) {
        logWarning("FileUtils: empty path refused");
        return false;
    }
    if (isAbsolute(path)) {
        *fullPath = path;
        return true;
    }
    std::string relative;
    // An empty result, as from ".", names the writable directory itself. Refusing it keeps
    // removeDirectory(".") from deleting everything saved.
    if (!normaliseRelative(path, &relative) || relative.empty()) {
        logWarning("FileUtils: refusing '%s': it leaves the writable directory", path.c_str());
        return false;
    }
    *fullPath = getWritablePath() + relative;
    return true;
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    std::string fullPath;
    return writablePathFor(path, &fullPath) &&
           detail::writeFileAtomically(fullPath, content.data(), content.size());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    std::string fullPath;
    return writablePathFor(path, &fullPath) &&
           detail::writeFileAtomically(fullPath, data.data(), data.size());
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string fullPath;
    if (!writablePathFor(path, &fullPath)) return false;
    // unlink does not remove directories on Linux; those go through removeDirectory.
    if (::unlink(fullPath.c_str()) == 0) return true;
    if (errno != ENOENT)
        logWarning("FileUtils: cannot remove '%s': %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string fullPath;
    return writablePathFor(path, &fullPath) && ensureDirectory(fullPath);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::string fullPath;
    if (!writablePathFor(path, &fullPath)) return false;
    if (!isDirectory(fullPath)) return false;
    // Absolute paths arrive here unnormalised, so the comparison is made on the normal form:
    // "/usr/.." is caught as "/".
    if (std::filesystem::path(fullPath).lexically_normal() == "/") {
        logError("FileUtils: refusing to remove the file system root");
        return false;
    }
    std::error_code error;
    // The error_code overload reports failure without throwing. Deletion is not undone on failure,
    // so part of the contents may already be gone when this returns false.
    std::filesystem::remove_all(fullPath, error);
    if (error) {
        logWarning("FileUtils: cannot remove directory '%s': %s", fullPath.c_str(),
                   error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace engine
