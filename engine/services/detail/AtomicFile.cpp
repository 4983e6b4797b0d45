// Atomic whole-file replacement with POSIX calls (std::filesystem has no fsync).
#include "engine/services/detail/AtomicFile.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::detail {
namespace {

// Replaces a file's content in one step: the bytes go to a new temporary file, reach the disk
// through fsync, and then take over the target's name by rename. A step that fails removes the
// temporary file and leaves the target as it was. This counter, together with the process id,
// keeps the temporary names of concurrent calls apart.
std::atomic<unsigned> tempCounter{0};

// write may take fewer bytes than asked: of 10 bytes it may accept 6, and the next pass then
// offers the remaining 4. A signal before any byte was written (EINTR) just repeats the call.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int fsyncRetrying(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.back() == '/') {
        logError("writeFileAtomically: not a file path: '%s'", path.c_str());
        return false;
    }
    // "save/a.txt" splits into "save/" and "a.txt"; a bare "a.txt" gets "." as the directory to
    // sync.
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    std::string baseName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Same directory as the target, so rename stays on one file system and is atomic.
    std::string tempPath = (slash == std::string::npos ? std::string() : directory) +
                           kAtomicTempPrefix + baseName + "-" + std::to_string(::getpid()) + "-" +
                           std::to_string(tempCounter.fetch_add(1));

    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("writeFileAtomically: cannot create '%s': %s", tempPath.c_str(), std::strerror(errno));
        return false;
    }
    const char* failedStep = nullptr;
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (!writeAll(fd, static_cast<const char*>(data), size)) failedStep = "write";
    else if (fsyncRetrying(fd) != 0) failedStep = "fsync";
    // Saved here because close and unlink may overwrite errno before it is logged.
    int savedErrno = errno;
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        savedErrno = errno;
    }
    if (!failedStep && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        failedStep = "rename";
        savedErrno = errno;
    }
    if (failedStep) {
        ::unlink(tempPath.c_str());
        logError("writeFileAtomically: %s of '%s' failed: %s", failedStep, path.c_str(),
                 std::strerror(savedErrno));
        return false;
    }
    // The rename is durable only once the directory entry itself is on disk.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only a warning, since the new content already stands under the target's name.
    if (dirFd < 0 || fsyncRetrying(dirFd) != 0) {
        logWarning("writeFileAtomically: cannot sync directory '%s': %s", directory.c_str(),
                   std::strerror(errno));
    }
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

}  // namespace engine::detail
