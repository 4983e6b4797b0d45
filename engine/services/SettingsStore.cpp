// The settings store: typed reads with conversion, lazy loading, atomic flushes and
// recovery from a damaged file.
#include "engine/services/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/detail/AtomicFile.h"
#include "engine/services/detail/BackgroundFileWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Holds typed key-value settings in memory and persists them to one file. The first access loads
// the file, getters convert from whichever type is stored, and setters change only memory and
// raise a dirty flag. flush writes synchronously, while flushInBackground hands an encoded copy to
// a shared writer whose failures are picked up by a later flush or wait, which raises the flag
// again. A file that cannot be used is renamed out of the way and the store starts empty. Reads,
// writes and flushes share values_, dirty_ and loaded_, so loading must come before any change.
template <class Number>
bool parseWhole(const std::string& text, Number* value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, *value);
    // The whole text must be consumed: "12abc" stops at 'a' and fails, yet *value already holds
    // 12, so callers must not use it after a false return.
    return result.ec == std::errc() && result.ptr == end;
}

// A floating value read as int truncates toward zero when it fits.
bool doubleToInt(double value, int* out) {
    // NaN and infinities have no int form. On every false return *out is left untouched.
    if (!std::isfinite(value)) return false;
    double truncated = std::trunc(value);
    // The range is checked after truncation, so 2147483647.9 still gives 2147483647 while
    // 2147483648.0 is refused. Casting an out-of-range double to int would be undefined behaviour.
    if (truncated < -2147483648.0 || truncated > 2147483647.0) return false;
    *out = static_cast<int>(truncated);
    return true;
}

bool textToDouble(const std::string& text, double* out) {
    if (parseWhole(text, out)) return true;
    long long integer = 0;
    if (parseWhole(text, &integer)) {
        *out = static_cast<double>(integer);
        return true;
    }
    return false;
}

enum class ReadResult { Ok, Missing, Unreadable, TooLarge };

// Reads at most `cap` bytes; a file that holds more (or a device that never ends) is too
// large, found before its content is held in memory.
ReadResult readFile(const std::string& path, size_t cap, std::string* content, std::string* reason) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // A missing parent directory (or a file where one should be) means no settings yet.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        *reason = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    struct stat info;
    // The reported size turns away an oversized regular file before anything is read. Devices and
    // pipes may report 0, which is why the loop below enforces the cap again.
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) > cap) {
        std::fclose(file);
        *reason = std::to_string(static_cast<long long>(info.st_size)) + " bytes";
        return ReadResult::TooLarge;
    }
    if (info.st_size > 0) content->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // The content never exceeds cap, so the subtraction cannot wrap. With a cap of 100000, a
        // first block of 65536 leaves 34464, and a second block larger than that is refused before
        // it is appended.
        if (count > cap - content->size()) {
            std::fclose(file);
            content->clear();
            *reason = "more than " + std::to_string(cap) + " bytes";
            return ReadResult::TooLarge;
        }
        content->append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // errno is saved because fclose may overwrite it.
    bool failed = std::ferror(file) != 0;
    int savedErrno = errno;
    std::fclose(file);
    if (failed) {
        *reason = std::strerror(savedErrno);
        return ReadResult::Unreadable;
    }
    return ReadResult::Ok;
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() : pathFromWritableDirectory_(true) {}

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

// Switches the store to another file, read on next use. Changes not yet flushed are dropped. The
// wait comes first because background failures are looked up by path, and the old path must still
// be in place. An empty path selects the default file in the writable directory.
void SettingsStore::setFilePath(const std::string& filePath) {
    waitForBackgroundFlush();
    filePath_ = filePath;
    pathFromWritableDirectory_ = filePath.empty();
    loaded_ = false;
    dirty_ = false;
    values_.clear();
}

// The default path is worked out on first need and cached in filePath_. The helpers that read
// filePath_ directly rely on this having run before them.
std::string SettingsStore::getFilePath() const {
    if (filePath_.empty() && pathFromWritableDirectory_)
        filePath_ = FileUtils::instance().getWritablePath() + kFileName;
    return filePath_;
}

// Discards the values in memory, including unflushed changes, and reads the file again at once
// rather than on next use.
void SettingsStore::reload() {
    waitForBackgroundFlush();
    loaded_ = false;
    dirty_ = false;
    values_.clear();
    ensureLoaded();
}

void SettingsStore::ensureLoaded() const {
    if (loaded_) return;
    // Set before loading, so a missing or damaged file is not tried again on each access. Const
    // getters come through here too, so a first read changes the object's state.
    loaded_ = true;
    load();
}

void SettingsStore::load() const {
    // Contents this process queued for the file are on it before it is read.
    detail::BackgroundFileWriter::waitForShared();
    values_.clear();
    dirty_ = false;
    // Also fills filePath_, which removeStaleTempFiles and moveAside use below.
    std::string path = getFilePath();
    if (path.empty()) {
        logError("SettingsStore: no file path; values will not persist");
        return;
    }
    removeStaleTempFiles();
    std::string reason;
    // Out of memory while loading is treated as a file too large to load: the game starts
    // with defaults instead of failing at every start.
    try {
        std::string content;
        switch (readFile(path, kMaxFileBytes, &content, &reason)) {
            // No file yet is a normal first start: the store stays empty and nothing is logged or
            // moved.
            case ReadResult::Missing: return;
            case ReadResult::Unreadable: moveAside("unreadable: " + reason); return;
            case ReadResult::TooLarge: moveAside("too large: " + reason); return;
            case ReadResult::Ok: break;
        }
        if (!detail::decodeSettings(content, &values_, &reason)) moveAside("corrupted: " + reason);
    } catch (const std::bad_alloc&) {
        // Releases the partly decoded values before moveAside has to allocate its strings; content
        // was already freed when the exception left the try block.
        values_.clear();
        moveAside("too large: out of memory while loading");
    }
}

// Keeps the bad file under the first free numbered name, so a later flush does not replace it. If
// ".corrupt-1" exists, ".corrupt-2" is used. Values are cleared first because a failed decode may
// have left some behind. Only one rename is attempted; if it fails, the store still starts empty.
void SettingsStore::moveAside(const std::string& reason) const {
    values_.clear();
    for (int n = 1; n < 10000; ++n) {
        std::string target = filePath_ + ".corrupt-" + std::to_string(n);
        struct stat info;
        // rename would silently replace an existing target, so taken names are skipped. lstat also
        // counts a dangling symbolic link as taken, which stat would not.
        if (::lstat(target.c_str(), &info) == 0) continue;
        if (std::rename(filePath_.c_str(), target.c_str()) == 0) {
            logError("SettingsStore: '%s' is %s; moved to '%s', starting empty", filePath_.c_str(),
                     reason.c_str(), target.c_str());
        } else {
            logError("SettingsStore: '%s' is %s and cannot be moved aside (%s); starting empty",
                     filePath_.c_str(), reason.c_str(), std::strerror(errno));
        }
        return;
    }
    logError("SettingsStore: '%s' is %s; no free name to move it to, starting empty",
             filePath_.c_str(), reason.c_str());
}

// A writer killed between creating its temporary file and the rename leaves it behind;
// only files of processes that no longer exist are removed.
void SettingsStore::removeStaleTempFiles() const {
    size_t slash = filePath_.rfind('/');
    std::string directory = slash == std::string::npos ? "." : filePath_.substr(0, slash + 1);
    // For "dir/a.b" the directory is "dir/" and the prefix ends in "a.b-"; the digits that follow
    // are read as the process id of the writer.
    std::string prefix = std::string(detail::kAtomicTempPrefix) +
                         (slash == std::string::npos ? filePath_ : filePath_.substr(slash + 1)) + "-";
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // strtol gives 0 when no digits follow, and kill treats 0 and negative ids as process
        // groups, so neither may reach the call below.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it is gone; EPERM, for instance, means it is running under another user, so its file
        // stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::string path = (slash == std::string::npos ? std::string() : directory) + name;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

namespace {

// The file's folder may not exist yet (a fresh writable directory).
void createParentDirectory(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and lands in the current directory.
    if (parent.empty()) return;
    std::error_code error;
    // The error_code overload does not throw on file system errors. The error is not reported
    // here, since the write that follows fails when the folder is absent.
    std::filesystem::create_directories(parent, error);
}

}  // namespace

bool SettingsStore::flush() {
    ensureLoaded();
    // A background write still under way lands first, so this write is the last word.
    waitForBackgroundFlush();
    // Tested after the wait, because a failed background write sets dirty_ again and this call
    // must then write the values itself.
    if (!dirty_) return true;
    std::string path = getFilePath();
    if (path.empty()) {
        logError("SettingsStore: no file path; flush skipped");
        return false;
    }
    createParentDirectory(path);
    std::string content = detail::encodeSettings(values_);
    if (!detail::writeFileAtomically(path, content.data(), content.size())) {
        logError("SettingsStore: flush to '%s' failed; values kept in memory", path.c_str());
        return false;
    }
    // Cleared only once the write has succeeded, so after a failure the next flush tries again.
    dirty_ = false;
    return true;
}

void SettingsStore::flushInBackground() {
    // Values never read cannot have changed; this must not load the file either.
    if (!loaded_) return;
    // Does not wait for a running write; it only picks up a failure already recorded, so that
    // those values are submitted again here.
    collectBackgroundFailure();
    if (!dirty_) return;
    std::string path = getFilePath();
    if (path.empty()) {
        logError("SettingsStore: no file path; flush skipped");
        return;
    }
    createParentDirectory(path);
    // Encoding happens on the calling thread, so the writer gets its own text and values_ can
    // change freely while the write runs.
    detail::BackgroundFileWriter::shared().submit(path, detail::encodeSettings(values_));
    // Cleared on submission, before the result is known; collectBackgroundFailure sets it again if
    // the write fails.
    dirty_ = false;
}

void SettingsStore::waitForBackgroundFlush() {
    detail::BackgroundFileWriter::waitForShared();
    collectBackgroundFailure();
}

void SettingsStore::collectBackgroundFailure() {
    // Without a started writer there can be no failure to collect, so the shared one is not
    // requested just to ask.
    if (!detail::BackgroundFileWriter::wasStarted()) return;
    if (!detail::BackgroundFileWriter::shared().takeFailure(getFilePath())) return;
    logError("SettingsStore: background flush to '%s' failed; values kept in memory", getFilePath().c_str());
    dirty_ = true;
}

// Returns null for a missing key. The pointer refers into values_, so it must not be kept across a
// removal, reload or change of path.
const SettingsStore::Value* SettingsStore::find(const std::string& key) const {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::store(const std::string& key, Value value) {
    // Loading must come first: load clears values_, so a value stored earlier would be lost at the
    // next read. The new value replaces the old one even when their types differ, and an equal
    // value still marks the store dirty.
    ensureLoaded();
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (const bool* b = std::get_if<bool>(value)) return *b;
    if (const int* i = std::get_if<int>(value)) return *i != 0;
    if (const float* f = std::get_if<float>(value)) return *f != 0.0f;
    if (const double* d = std::get_if<double>(value)) return *d != 0.0;
    // Text counts only in these four exact spellings; "TRUE" or "2" gives the default.
    const std::string& text = std::get<std::string>(*value);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (const int* i = std::get_if<int>(value)) return *i;
    if (const bool* b = std::get_if<bool>(value)) return *b ? 1 : 0;
    int result = defaultValue;
    if (const float* f = std::get_if<float>(value)) return doubleToInt(*f, &result) ? result : defaultValue;
    if (const double* d = std::get_if<double>(value)) return doubleToInt(*d, &result) ? result : defaultValue;
    const std::string& text = std::get<std::string>(*value);
    if (parseWhole(text, &result)) return result;
    if (text == "true" || text == "false") return text == "true" ? 1 : 0;
    double number = 0;
    // Text such as "1.5" fails as an int and arrives here as 1.5, giving 1. "3000000000" parses as
    // a double but does not fit, so the default is returned.
    if (parseWhole(text, &number) && doubleToInt(number, &result)) return result;
    return defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (const double* d = std::get_if<double>(value)) return *d;
    if (const float* f = std::get_if<float>(value)) return *f;
    if (const int* i = std::get_if<int>(value)) return *i;
    if (const bool* b = std::get_if<bool>(value)) return *b ? 1.0 : 0.0;
    double result = 0;
    return textToDouble(std::get<std::string>(*value), &result) ? result : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) const {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (const float* f = std::get_if<float>(value)) return *f;
    if (const std::string* text = std::get_if<std::string>(value)) {
        // Parsing straight to float rounds once; going through double first could round twice and
        // give a neighbouring value.
        float result = 0;
        return parseWhole(*text, &result) ? result : static_cast<float>(getDoubleForKey(key, defaultValue));
    }
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
    std::optional<std::string> text = valueAsText(key);
    return text ? *text : defaultValue;
}

// An empty optional means the key is missing, which keeps that case distinct from a stored empty
// string.
std::optional<std::string> SettingsStore::valueAsText(const std::string& key) const {
    const Value* value = find(key);
    if (!value) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(value)) return *text;
    if (const bool* b = std::get_if<bool>(value)) return std::string(*b ? "true" : "false");
    if (const int* i = std::get_if<int>(value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(value)) return detail::numberToText(*f);
    return detail::numberToText(std::get<double>(*value));
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { store(key, value); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { store(key, value); }
void SettingsStore::setFloatForKey(const std::string& key, float value) { store(key, value); }
void SettingsStore::setDoubleForKey(const std::string& key, double value) { store(key, value); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    store(key, value);
}

bool SettingsStore::hasKey(const std::string& key) const { return find(key) != nullptr; }

void SettingsStore::removeKey(const std::string& key) {
    ensureLoaded();
    // Removing an absent key leaves the store clean, so it causes no write.
    if (values_.erase(key) > 0) dirty_ = true;
}

// Returns copies, so the caller may remove keys while walking the list.
std::vector<std::string> SettingsStore::getAllKeys() const {
    ensureLoaded();
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void SettingsStore::removeAllKeys() {
    ensureLoaded();
    // Checked before the clear; an already empty store has nothing new to write.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

}  // namespace engine
