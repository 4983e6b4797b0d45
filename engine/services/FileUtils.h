// File access for the engine and the game: the read-only package with its search paths,
// and the writable directory where the system keeps what it saves.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Every member may be called from any thread; the shared paths are guarded by one mutex
// and handed out as copies. Relative names use '/' and may not climb out of their base
// with ".." (refused with a log line).
class FileUtils {
public:
    // The process-wide instance. Tests may also construct their own.
    static FileUtils& instance();

    // The package root is the current directory and the writable directory is
    // $XDG_DATA_HOME/morvane/ (or ~/.local/share/morvane/, or /tmp/morvane/) until set.
    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The read-only resources directory; stored absolute (a relative one is taken against
    // the current directory now) with a trailing '/'. Empty restores the current directory.
    void setPackageRoot(const std::string& path);
    std::string getPackageRoot() const;

    // Extra folders tried before the root, in order. A relative search path is taken
    // inside the package root, an absolute one as it is; each is stored with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    void removeSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // The first existing entry for `filename` through the search paths, then the root;
    // an absolute name is returned when it exists. Empty when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;
    // True when `filename` (relative to the package or absolute) names a regular file.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirname) const;

    // The whole file found through fullPathForFilename; empty (and a warning logged) when
    // it is missing or unreadable.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;

    // Always ends with '/'; the directory is created when missing.
    std::string getWritablePath() const;
    // Empty is refused with a log line and keeps the current path. Stored absolute, as the
    // package root; a separator is appended when missing, because callers join file names
    // straight onto it.
    void setWritablePath(const std::string& path);

    // Replace a file atomically (temp file, fsync, rename). A relative path is taken inside
    // the writable directory; an absolute one as it is. False (logged) on failure.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    // Paths as for writing. Removing a missing file fails quietly (returns false).
    bool removeFile(const std::string& path) const;
    // Creates the directory and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    // Removes the directory with everything inside it.
    bool removeDirectory(const std::string& path) const;

private:
    bool resolve(const std::string& filename, bool wantRegularFile, std::string* fullPath) const;
    bool writablePathFor(const std::string& path, std::string* fullPath) const;
    std::string searchPathFor(const std::string& path) const;

    mutable std::mutex mutex_;
    std::string packageRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
