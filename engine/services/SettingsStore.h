// Key-value settings store of bools, ints, floats, doubles and texts, kept in one file in
// the writable directory.
#pragma once

#include "engine/services/detail/SettingsFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Used on the main thread only: nothing here is synchronised, except the background
// writer, which only ever sees finished file contents.
//
// Values live in memory and reach the file only on a flush, which replaces the file
// atomically, so a crash leaves either the previous or the new content. The file is read
// at first use; one that cannot be read or parsed, or is larger than kMaxFileBytes, is
// renamed to "<name>.corrupt-<n>" (kept for inspection), logged, and the store starts empty.
//
// A typed read of a value stored under another type converts where the meaning is plain
// (int 3 read as double is 3.0, bool true read as int is 1, text "12" read as int is 12,
// 2.9 read as int is 2) and yields the default otherwise.
class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.txt";
    // A file larger than this is not a file this store wrote: moved aside unread.
    static constexpr size_t kMaxFileBytes = size_t{4} * 1024 * 1024;

    // The store of the game, on FileUtils::instance().getWritablePath() + kFileName,
    // resolved at first use.
    static SettingsStore& instance();

    // A store on the writable directory's settings file, resolved at first use.
    SettingsStore();
    // A store on an explicit file (tests, tools).
    explicit SettingsStore(std::string filePath);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);
    void removeAllKeys();
    // Every key, in byte order.
    std::vector<std::string> getAllKeys() const;

    // The stored value as text whatever its type: integers in decimal, bools as
    // true/false, floating values in the shortest form that reads back exactly, texts
    // unchanged. Empty optional when the key is missing.
    std::optional<std::string> valueAsText(const std::string& key) const;

    // Writes the values to the file when they changed since the last load or flush, after
    // any background write still under way. False (logged) when the write failed; the
    // values stay in memory and the next flush tries again.
    bool flush();
    // Hands the values, when they changed, to a writer thread and returns at once; the
    // frame never waits for the disk. Requests made while the writer is busy are coalesced
    // into one write of the newest values. A failed write is logged and the values stay due,
    // so the next flush of either kind tries again.
    void flushInBackground();
    // Returns once no background write is queued or under way. Reading a file (the first
    // use, reload) waits the same way, so any store of the process reads what was queued.
    void waitForBackgroundFlush();

    // Switches to another file, dropping unflushed values; it is read at next use.
    void setFilePath(const std::string& filePath);
    std::string getFilePath() const;
    // Drops unflushed values and reads the file again now.
    void reload();

private:
    using Value = detail::SettingsValue;

    void ensureLoaded() const;
    void load() const;
    void moveAside(const std::string& reason) const;
    void removeStaleTempFiles() const;
    const Value* find(const std::string& key) const;
    void store(const std::string& key, Value value);

    mutable std::string filePath_;
    bool pathFromWritableDirectory_ = false;
    mutable bool loaded_ = false;
    mutable bool dirty_ = false;
    mutable detail::SettingsMap values_;

    // Takes back a failed background write's values as due again.
    void collectBackgroundFailure();
};

}  // namespace engine
