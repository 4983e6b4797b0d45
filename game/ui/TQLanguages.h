// The display texts of the device's language, read from "jp.txt" on a Japanese device and
// "en.txt" on any other; a lookup of an unknown key answers the key itself.
#pragma once

#include <map>
#include <string>

namespace TQSupports {

// File format: entries `"key" = "value";`. The text between an entry's semicolon and the
// next double quote is ignored; a value ends at its first semicolon; an entry without a
// non-empty value is not stored; a later entry replaces an earlier one with the same key.
class TQLanguages {
public:
    // The one instance, made and loaded on first use; it lives until the process ends.
    static TQLanguages* curLanguages();
    virtual ~TQLanguages() = default;

    // Loads the current language's file into the table. A missing or empty file leaves the
    // table as it was (logged).
    void initCurLanguage();
    // Empties the table and loads again, so a change of the device language is picked up.
    void resetCurrentLanguage();
    // The stored value when it is non-empty, else `key` itself (the same pointer). A value
    // stays valid until the table is reset. A null key answers "".
    const char* valueForString(const char* key) const;

    int getCurrentLanguage() const { return currentLanguage; }
    size_t getEntryCount() const { return table.size(); }

    // The entries of one file's text, the way initCurLanguage reads them; entries of
    // kMaxEntryBytes or more are dropped. `skipped` (may be null) counts the dropped ones.
    static std::map<std::string, std::string> parseEntries(const std::string& text, int* skipped);
    static constexpr size_t kMaxEntryBytes = 10240;
    // The language number of an ISO 639-1 code; Japanese is 9, unknown codes 0 (English).
    static int languageNumberOf(const std::string& isoCode);
    static constexpr int kLanguageJapanese = 9;

protected:
    TQLanguages() = default;

private:
    int currentLanguage = 0;
    std::map<std::string, std::string> table;
};

}  // namespace TQSupports
