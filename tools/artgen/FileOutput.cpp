// Whole-file reads and atomic writes.
#include "FileOutput.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace artgen {

// Reads a file whole into memory and replaces files so that the target name shows either the old
// content or the complete new one. The writer fills a temporary file beside the target and renames
// it only after the sync and close succeed; on a failure after the open it removes that file.
bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 when the position cannot be found, as on an unseekable input.
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read sets the fail bit and returns false; an empty file succeeds with an empty
    // vector.
    return static_cast<bool>(in);
}

bool writeFileAtomic(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path temp = path;
    // Process id and atomic counter keep parallel writers, in this process or another, off each
    // other's temporary files.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        // A signal interrupted the call before any byte was written, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot finish " + path.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace artgen
