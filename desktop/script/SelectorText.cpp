// The written form of selectors: parsing, and the picture-name rule. Kept apart from the
// matching so the parser can be built and fuzzed without the scene graph.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "desktop/script/Selector.h"

namespace desktop {

namespace {

// Turns selector text into a list of typed terms and decides whether a picture name fits. The
// parser cuts the text at commas and each piece at its first equals sign, then checks the key, and
// for tags the number too. Terms gather in a local selector that is moved to the caller only when
// the whole text is valid, so a failure leaves the caller's selector as it was and sets only the
// error.
bool parseTag(const std::string& text, int* tag) {
    // strtol reads nothing from an empty string and leaves the end pointer on the terminator,
    // which would pass as tag 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The end check rejects trailing text such as "12x"; the range check matters where long is
    // wider than int.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *tag = int(value);
    return true;
}

}  // namespace

bool pictureMatches(const std::string& pictureFile, const std::string& wanted) {
    if (wanted.empty() || pictureFile.size() < wanted.size()) return false;
    if (pictureFile == wanted) return true;
    size_t start = pictureFile.size() - wanted.size();
    // Two different names of equal length give start 0, but then compare() fails first, so start -
    // 1 is not evaluated.
    return pictureFile.compare(start, wanted.size(), wanted) == 0 && pictureFile[start - 1] == '/';
}

bool parseSelector(const std::string& text, NodeSelector* selector, std::string* error) {
    NodeSelector result;
    result.source = text;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t equals = part.find('=');
        // Also catches an empty piece, as left by empty text or a trailing comma, and a key with
        // nothing after its equals sign.
        if (equals == std::string::npos || equals + 1 == part.size()) {
            *error = "selector term \"" + part + "\" is not key=value (class=, picture= or tag=)";
            return false;
        }
        std::string key = part.substr(0, equals);
        SelectorTerm term;
        term.text = part.substr(equals + 1);
        if (key == "class") {
            term.kind = SelectorTerm::Kind::Class;
        } else if (key == "picture") {
            term.kind = SelectorTerm::Kind::Picture;
        } else if (key == "tag") {
            term.kind = SelectorTerm::Kind::Tag;
            if (!parseTag(term.text, &term.tag)) {
                *error = "selector tag \"" + term.text + "\" is not an integer";
                return false;
            }
        } else {
            *error = "unknown selector key \"" + key + "\" (use class=, picture= or tag=)";
            return false;
        }
        result.terms.push_back(std::move(term));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *selector = std::move(result);
    return true;
}

}  // namespace desktop
