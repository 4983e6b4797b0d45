// Manifest parsing: each line checked where it enters, bad lines reported and skipped.
#include "Manifest.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace artgen {
namespace {

// Turns manifest text into a list of entries and a list of error messages, one line at a time.
// parseManifest splits a line into words, parseEntry picks a branch by the second word and fills
// an Entry, and small parsers check single words and write their result through a reference.
// Errors travel as text, with an empty string meaning success, so a bad line costs its own entry
// and parsing goes on. The set of claimed output paths is the state that lines share: the first
// accepted line to name a file keeps it.
std::string lowerExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Follows the same dot rule as lowerExtension: a dot in a folder name does not count, so
// "ui.v2/logo" comes back whole while "ui.v2/logo.png" gives "ui.v2/logo".
std::string stemPath(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// The length and digit checks come first because strtoul alone would accept a sign or a shorter
// number. The casts keep the low byte of each shift: "#FF8800" gives 0xFF, then 0xFF88 cut to
// 0x88, then 0x00, which is 255, 136, 0.
bool parseColor(const std::string& word, Rgb& out) {
    if (word.size() != 7 || word[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
    unsigned long value = std::strtoul(word.c_str() + 1, nullptr, 16);
    out = Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value)};
    return true;
}

// Both ends of the range are allowed. `out` is written only on success, so a caller's default
// survives a bad word.
bool parseNumber(const std::string& word, double low, double high, double& out) {
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    // `*end` must be the terminator, so trailing text as in "3s" fails. The finite test is needed
    // because strtod accepts "nan", and a NaN would slip through both range comparisons below.
    if (word.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    if (value < low || value > high) return false;
    out = value;
    return true;
}

bool parseInt(const std::string& word, int low, int high, int& out) {
    // At most six digits keep atoi within the range of int, and the digit loop rules out signs and
    // decimals.
    if (word.empty() || word.size() > 6) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int value = std::atoi(word.c_str());
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// Splits at the first 'x': "64x32" gives 64 and 32, while "64x32x2" fails because "32x2" is not
// all digits. `width` may already be set when the height turns out bad, so callers must not use
// either on false.
bool parseSize(const std::string& word, int& width, int& height) {
    size_t x = word.find('x');
    if (x == std::string::npos) return false;
    return parseInt(word.substr(0, x), 1, 8192, width) && parseInt(word.substr(x + 1), 1, 8192, height);
}

// Words of a line without its comment: '#' opens a comment at the start of a line or
// as a word of its own, so colours such as "#FF8800" stay words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        if (word[0] == '#' && (words.empty() || word.size() == 1 || word[1] == '#')) break;
        words.push_back(word);
    }
    return words;
}

// Fills `entry` from words[1..]; returns an error text or "".
std::string parseEntry(const std::vector<std::string>& words, Entry& entry) {
    // parseManifest skips lines without words, so words[0] exists.
    const std::string& path = words[0];
    if (!isSafeRelativePath(path)) return "output path '" + path + "' must be relative, without '..'";
    entry.path = path;
    if (words.size() < 2) return "missing the kind or size after '" + path + "'";
    const std::string& kind = words[1];
    const std::string ext = lowerExtension(path);
    // Index of the next unread word. Each branch moves it past what it consumes, and the check
    // after the branches rejects whatever is left over.
    size_t next = 2;
    // Returns "" both when a colour was read and when the next word is not one; `entry.hasColor`
    // tells the two apart. `next` advances only past a valid colour.
    auto optionalColor = [&]() -> std::string {
        if (next < words.size() && words[next][0] == '#') {
            if (!parseColor(words[next], entry.color)) return "bad colour '" + words[next] + "' (want #RRGGBB)";
            entry.hasColor = true;
            ++next;
        }
        return "";
    };

    if (kind == "sound") {
        entry.kind = EntryKind::Sound;
        if (ext != ".mp3" && ext != ".wav" && ext != ".ogg") return "a sound must be named .mp3, .wav or .ogg";
        // Optional words go by position, so a frequency can only follow a duration. `next++` has
        // run by the time the message is built, hence `words[next - 1]`. With no word left, the
        // short-circuit keeps the Entry default.
        if (next < words.size() && !parseNumber(words[next++], 0.01, 600.0, entry.seconds))
            return "bad duration '" + words[next - 1] + "' (seconds, 0.01 to 600)";
        if (next < words.size() && !parseNumber(words[next++], 20.0, 20000.0, entry.hz))
            return "bad frequency '" + words[next - 1] + "' (Hz, 20 to 20000)";
    } else if (kind == "particle") {
        entry.kind = EntryKind::Particle;
        if (ext != ".plist") return "a particle definition must be named .plist";
        // Colour, "embedded" and emission time must come in this order; "embedded" after the time
        // is left over and rejected at the end.
        if (std::string e = optionalColor(); !e.empty()) return e;
        if (next < words.size() && words[next] == "embedded") {
            entry.embedTexture = true;
            ++next;
        }
        if (next < words.size() && !parseNumber(words[next++], 0.01, 600.0, entry.emitSeconds))
            return "bad emission time '" + words[next - 1] + "' (seconds, 0.01 to 600)";
    } else if (kind == "bmfont") {
        entry.kind = EntryKind::BitmapFont;
        if (ext != ".fnt") return "a bitmap font must be named .fnt";
        if (next >= words.size() || !parseInt(words[next++], 4, 256, entry.fontSize))
            return "bmfont needs a pixel size from 4 to 256";
        if (std::string e = optionalColor(); !e.empty()) return e;
    } else if (kind == "copy") {
        entry.kind = EntryKind::Copy;
        if (next >= words.size() || !isSafeRelativePath(words[next]))
            return "copy needs a relative source path inside the files folder";
        entry.source = words[next++];
    } else if (kind == "skeleton-atlas") {
        entry.kind = EntryKind::SkeletonAtlas;
        if (ext != ".atlas") return "a skeleton atlas must be named .atlas";
        if (next < words.size() && words[next] == "older") {
            entry.olderAtlasKeys = true;
            ++next;
        }
        // name:WxH[:#RRGGBB] per part
        for (; next < words.size(); ++next) {
            const std::string& word = words[next];
            SkeletonPart part;
            const size_t colon = word.find(':');
            if (colon == std::string::npos || colon == 0) return "skeleton part '" + word + "' is not name:WxH[:#RRGGBB]";
            part.name = word.substr(0, colon);
            std::string rest = word.substr(colon + 1);
            // For "arm:40x90:#FF0000" the first colon ends the name and `rest` is "40x90:#FF0000";
            // this second colon splits off the colour and leaves "40x90" for parseSize.
            const size_t second = rest.find(':');
            if (second != std::string::npos) {
                if (!parseColor(rest.substr(second + 1), part.color)) return "bad colour in '" + word + "' (want #RRGGBB)";
                part.hasColor = true;
                rest = rest.substr(0, second);
            }
            // parseSize alone would let a side reach 8192; a part is held to 2048.
            if (!parseSize(rest, part.width, part.height) || part.width > 2048 || part.height > 2048)
                return "bad size in skeleton part '" + word + "'";
            for (const SkeletonPart& other : entry.parts)
                if (other.name == part.name) return "skeleton part '" + part.name + "' given twice";
            entry.parts.push_back(part);
        }
        if (entry.parts.empty()) return "skeleton-atlas needs at least one part";
    } else if (kind == "copy-system") {
        entry.kind = EntryKind::CopySystem;
        if (next >= words.size() || words[next][0] != '/') return "copy-system needs an absolute source path";
        entry.source = words[next++];
    } else {
        entry.kind = EntryKind::Picture;
        // A second word that names no kind is tried as a size, so a misspelt kind ends in this
        // message.
        if (!parseSize(kind, entry.width, entry.height))
            return "unknown kind or size '" + kind + "' (want WxH, sound, particle, bmfont, skeleton-atlas, copy or copy-system)";
        if (ext == ".jpg" || ext == ".jpeg") entry.jpeg = true;
        else if (ext != ".png") return "a picture must be named .png, .jpg or .jpeg";
        if (std::string e = optionalColor(); !e.empty()) return e;
        if (next < words.size() && words[next] == "glyph") {
            if (++next >= words.size() || words[next].size() > 4) return "glyph needs the text to draw (up to 4 characters)";
            entry.glyph = words[next++];
        }
        if (next < words.size() && words[next] == "repeat") {
            entry.repeats = true;
            ++next;
        }
    }
    if (next < words.size()) return "unexpected '" + words[next] + "'";
    // Words are joined by single spaces and comments are already gone, so changing either in the
    // manifest leaves the definition the same.
    for (size_t i = 0; i < words.size(); ++i) entry.definition += (i ? " " : "") + words[i];
    return "";
}

}  // namespace

bool isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // `<=` lets the loop see the empty part after a trailing slash: for "a/" start reaches 2, the
    // size, and the empty part is refused. For "a" it goes straight from 0 to 2, past the size of
    // 1, and the loop ends.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

// parseManifest finds clashes through this list, so it has to match what the generators write.
// "fx/fire.plist" adds "fx/fire_particle.png" unless the texture is embedded, and "hero.atlas"
// adds "hero.png".
std::vector<std::string> Entry::outputs() const {
    std::vector<std::string> files{path};
    if (kind == EntryKind::Particle && !embedTexture) files.push_back(stemPath(path) + "_particle.png");
    if (kind == EntryKind::BitmapFont || kind == EntryKind::SkeletonAtlas) files.push_back(stemPath(path) + ".png");
    return files;
}

ManifestParse parseManifest(const std::string& text, const std::string& sourceName) {
    ManifestParse result;
    std::set<std::string> claimed;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the true position
        // in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        Entry entry;
        entry.line = number;
        std::string error = parseEntry(words, entry);
        if (error.empty()) {
            // One clash rejects the whole line: after "hero.atlas", a picture line for "hero.png"
            // fails here. Paths are compared exactly, so names that differ in case count as
            // different.
            for (const std::string& output : entry.outputs())
                if (claimed.count(output)) error = "'" + output + "' is already made by an earlier line";
        }
        if (!error.empty()) {
            result.errors.push_back(std::string(sourceName).append(":").append(std::to_string(number)).append(": ").append(error) +
                                    "; line skipped");
            continue;
        }
        // Claimed only once the line is accepted, so a rejected line does not stop a later one
        // from making the same file. It must come before the move below, which may empty the
        // entry's path.
        for (const std::string& output : entry.outputs()) claimed.insert(output);
        result.entries.push_back(std::move(entry));
    }
    return result;
}

}  // namespace artgen
