// Loading and lookups of the language table.
#include "game/ui/TQLanguages.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/FileUtils.h"

namespace TQSupports {

namespace {

// The pieces of `entry` between runs of double quotes, empty pieces dropped.
std::vector<std::string_view> splitAtQuotes(std::string_view entry) {
    // The views returned point into the caller's text, so they are good only while that text
    // lives. For a" = "b" the pieces are a, then the separator with its spaces, then b.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < entry.size()) {
        const size_t end = entry.find('"', start);
        const size_t stop = end == std::string_view::npos ? entry.size() : end;
        if (stop > start) pieces.push_back(entry.substr(start, stop - start));
        // Without a further quote, stop is the entry's size, so start ends up one past it and the
        // loop stops.
        start = stop + 1;
    }
    return pieces;
}

}  // namespace

// The function-local static runs its initialiser once, on the first call, so the file is read then
// and later calls only hand out the pointer. A later change of the device language has no effect
// until resetCurrentLanguage is called.
TQLanguages* TQLanguages::curLanguages() {
    // Deliberately never destroyed: returned values must stay valid until the process ends.
    static TQLanguages* instance = [] {
        auto* made = new TQLanguages();
        made->initCurLanguage();
        return made;
    }();
    return instance;
}

int TQLanguages::languageNumberOf(const std::string& isoCode) {
    // A code's position is its language number: "en" is 0 and "ja" is 9, which kLanguageJapanese
    // must match. Inserting or reordering codes renumbers the languages after that place.
    static constexpr std::array<std::string_view, 15> kCodes = {
        "en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja", "hu", "pt", "ar", "nb", "pl"};
    for (size_t i = 0; i < kCodes.size(); ++i) {
        if (isoCode == kCodes[i]) return static_cast<int>(i);
    }
    return 0;
}

// Walks the text with p, one entry per round. For "a" = "b"; the entry taken is a" = "b", from
// after the opening quote up to the semicolon, and the pieces at 0 and 2 are stored as key and
// value.
std::map<std::string, std::string> TQLanguages::parseEntries(const std::string& text, int* skipped) {
    std::map<std::string, std::string> entries;
    int dropped = 0;
    size_t p = 0;
    while (p < text.size()) {
        const size_t open = text.find('"', p);
        if (open == std::string::npos) break;
        const size_t begin = open + 1;
        // The search does not look at quotes, so a semicolon inside a key or value ends the entry
        // there.
        size_t end = text.find(';', begin);
        // A last entry without a semicolon runs to the end of the text; p then lies beyond the
        // size and the loop ends.
        if (end == std::string::npos) end = text.size();
        p = end + 1;
        // A quote directly followed by a semicolon, or standing last in the text, is passed over
        // without being counted as skipped.
        if (end == begin) continue;
        if (end - begin >= kMaxEntryBytes) {
            ++dropped;
            continue;
        }
        const std::vector<std::string_view> pieces = splitAtQuotes(std::string_view(text).substr(begin, end - begin));
        // Key, separator, value: anything short of that (no value, or key and value with
        // nothing between them) is no entry.
        if (pieces.size() < 3) {
            ++dropped;
            continue;
        }
        // Copies the two pieces out of the text, so the map does not depend on it.
        entries[std::string(pieces[0])] = std::string(pieces[2]);
    }
    if (skipped) *skipped = dropped;
    return entries;
}

void TQLanguages::initCurLanguage() {
    currentLanguage = languageNumberOf(engine::Director::instance().getCurrentLanguage());
    const char* file = currentLanguage == kLanguageJapanese ? "jp.txt" : "en.txt";
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string path = files.fullPathForFilename(file);
    if (path.empty()) {
        engine::logWarning("TQLanguages: language file %s not found; texts fall back to their keys", file);
        return;
    }
    const std::string text = files.getStringFromFile(path);
    if (text.empty()) {
        engine::logWarning("TQLanguages: language file %s is empty or unreadable; texts fall back to their keys",
                           file);
        return;
    }
    int skipped = 0;
    std::map<std::string, std::string> entries = parseEntries(text, &skipped);
    if (skipped > 0) {
        engine::logWarning("TQLanguages: %d malformed or overlong entries of %s skipped; their keys answer for them",
                           skipped, file);
    }
    if (entries.empty()) {
        engine::logWarning("TQLanguages: language file %s holds no entries; texts fall back to their keys", file);
    }
    // Merges into the table, so keys that are only in the earlier contents survive. That is why
    // resetCurrentLanguage clears the table before it loads.
    for (auto& [key, value] : entries) table[key] = std::move(value);
}

void TQLanguages::resetCurrentLanguage() {
    table.clear();
    initCurLanguage();
}

const char* TQLanguages::valueForString(const char* key) const {
    if (!key) {
        engine::logWarning("TQLanguages: lookup without a key");
        return "";
    }
    const auto it = table.find(key);
    if (it != table.end() && !it->second.empty()) return it->second.c_str();
    return key;
}

}  // namespace TQSupports
