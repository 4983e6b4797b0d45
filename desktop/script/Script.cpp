// Parsing of runner scripts.
#include "desktop/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace desktop {

namespace {

// Turns script text into commands, one line at a time, so that a bad line does not hide the errors
// after it. parseScript splits a line into words, finds the verb in a table, and lets that row's
// pattern decide how many arguments are needed and which list of the command each one goes to. A
// second check covers names that the pattern cannot judge. A command joins the script only when
// every step succeeds; otherwise its line adds one error.
struct Grammar {
    const char* verb;
    CommandKind kind;
    // Argument pattern: 'n' number, 'd' duration (number >= 0), 's' selector, 'w' word,
    // '*' the rest of the words (any count).
    const char* pattern;
    const char* usage;
};

// A pattern also fixes where the code that runs the command finds its values. For "nnnnd" the
// duration is numbers[4], but for "ssd" it is numbers[0], because selectors go to a list of their
// own.
constexpr Grammar kGrammar[] = {
    {"wait", CommandKind::Wait, "d", "wait S"},
    {"tap", CommandKind::Tap, "nn", "tap X Y"},
    {"drag", CommandKind::Drag, "nnnnd", "drag X1 Y1 X2 Y2 S"},
    {"tap-node", CommandKind::TapNode, "s", "tap-node SEL"},
    {"drag-node", CommandKind::DragNode, "ssd", "drag-node SEL SEL S"},
    {"key", CommandKind::KeyBack, "w", "key back"},
    {"tilt", CommandKind::Tilt, "nnn", "tilt X Y Z"},
    {"background", CommandKind::Background, "", "background"},
    {"foreground", CommandKind::Foreground, "", "foreground"},
    {"call", CommandKind::Call, "w*", "call Class.method ARGS..."},
    {"screenshot", CommandKind::Screenshot, "w", "screenshot FILE"},
    {"dump", CommandKind::Dump, "w", "dump FILE"},
    {"expect-scene", CommandKind::ExpectScene, "w", "expect-scene CLASS"},
    {"expect-node", CommandKind::ExpectNode, "s", "expect-node SEL"},
    {"expect-no-node", CommandKind::ExpectNoNode, "s", "expect-no-node SEL"},
    {"expect-setting", CommandKind::ExpectSetting, "ww", "expect-setting KEY VALUE"},
    {"expect-host-call", CommandKind::ExpectHostCall, "w*", "expect-host-call METHOD ARGS..."},
};

// A day of frames still fits the frame counter; anything longer is surely a typo, and
// would otherwise overflow into a wait that does not wait.
constexpr float kMaxDurationSeconds = 86400;

bool parseNumber(const std::string& word, float* value) {
    if (word.empty()) return false;
    // strtof sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    float parsed = std::strtof(word.c_str(), &end);
    // The whole word must be used up, so "12px" is refused at the p. The isfinite test turns away
    // "inf" and "nan", which strtof accepts.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

// Fills `command` from the words after the verb; false with the reason.
bool parseArguments(const Grammar& grammar, const std::vector<std::string>& words, ScriptCommand* command,
                    std::string* error) {
    const std::string pattern = grammar.pattern;
    const bool rest = !pattern.empty() && pattern.back() == '*';
    // The '*' itself stands for no required word. For "w*" `fixed` is 1, so "call A.b 1 2" with
    // three words given passes and a bare "call" does not.
    const size_t fixed = rest ? pattern.size() - 1 : pattern.size();
    // The verb is words[0] and is not counted. `words` must not be empty, or this would wrap
    // around; parseScript skips empty lines beforehand.
    const size_t given = words.size() - 1;
    if (given < fixed || (!rest && given > fixed)) {
        *error = "expects " + std::to_string(fixed) + (rest ? " or more" : "") + " argument" +
                 (fixed == 1 && !rest ? "" : "s") + " (" + grammar.usage + "), got " + std::to_string(given);
        return false;
    }
    // The first 'w' fills `name` and later ones go to `args`: for expect-setting, KEY is the name
    // and VALUE is args[0].
    bool nameTaken = false;
    for (size_t i = 0; i < fixed; ++i) {
        const std::string& word = words[i + 1];
        switch (pattern[i]) {
            case 'n':
            case 'd': {
                float value = 0;
                if (!parseNumber(word, &value)) {
                    *error = "\"" + word + "\" is not a number (" + grammar.usage + ")";
                    return false;
                }
                if (pattern[i] == 'd' && value < 0) {
                    *error = "a duration cannot be negative: " + word;
                    return false;
                }
                // Both ends of the range are allowed: 0 and 86400 pass.
                if (pattern[i] == 'd' && value > kMaxDurationSeconds) {
                    *error = "a duration cannot exceed a day (86400 s): " + word;
                    return false;
                }
                command->numbers.push_back(value);
                break;
            }
            case 's': {
                NodeSelector selector;
                std::string reason;
                if (!parseSelector(word, &selector, &reason)) {
                    *error = reason;
                    return false;
                }
                command->selectors.push_back(std::move(selector));
                break;
            }
            case 'w':
                if (!nameTaken) {
                    command->name = word;
                    nameTaken = true;
                } else {
                    command->args.push_back(word);
                }
                break;
        }
    }
    if (rest)
        for (size_t i = fixed + 1; i < words.size(); ++i) command->args.push_back(words[i]);
    return true;
}

// Checks the words that the grammar leaves open.
bool checkCommand(const ScriptCommand& command, std::string* error) {
    switch (command.kind) {
        case CommandKind::KeyBack:
            if (command.name != "back") {
                *error = "unknown key \"" + command.name + "\" (only \"key back\" exists)";
                return false;
            }
            return true;
        case CommandKind::Call: {
            size_t dot = command.name.find('.');
            // Only the first dot is examined and it needs text on both sides: ".b" and "A." are
            // refused, while "A.b.c" passes.
            if (dot == std::string::npos || dot == 0 || dot + 1 == command.name.size()) {
                *error = "\"" + command.name + "\" is not Class.method";
                return false;
            }
            return true;
        }
        case CommandKind::Screenshot:
        case CommandKind::Dump:
        case CommandKind::ExpectScene:
        case CommandKind::ExpectSetting:
        case CommandKind::ExpectHostCall:
            // A quoted "" counts as a word for the pattern, so an empty name has to be refused
            // here. Later arguments may be empty, such as the VALUE of expect-setting.
            if (command.name.empty()) {
                *error = "the first argument cannot be empty";
                return false;
            }
            return true;
        // The remaining kinds carry numbers, selectors or nothing, which parseArguments has
        // already checked.
        default:
            return true;
    }
}

}  // namespace

// On failure `words` still holds the words read before the bad one, so callers must go by the
// result.
bool splitScriptWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        char c = line[i];
        // getline leaves the '\r' of a CRLF line ending in place; treating it as a blank keeps it
        // out of the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A '#' starts a comment only where a word would begin. In a#b it is an ordinary
        // character.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays as written, so "a\n" in a script is
                // three characters, not a line break.
                if (q == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word += q;
            }
            if (!closed) {
                *error = "a quoted word is not closed";
                return false;
            }
            // Without this check, "a"b would quietly become the two words a and b.
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                *error = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words->push_back(std::move(word));
    }
    return true;
}

std::vector<ScriptError> parseScript(const std::string& text, const std::string& fileName, Script* script) {
    std::vector<ScriptError> errors;
    script->fileName = fileName;
    script->commands.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before any line is skipped, so blank and comment lines keep the reported numbers
        // in step with the file.
        ++number;
        std::vector<std::string> words;
        std::string reason;
        if (!splitScriptWords(line, &words, &reason)) {
            errors.push_back({number, reason});
            continue;
        }
        if (words.empty()) continue;
        const Grammar* grammar = nullptr;
        for (const Grammar& g : kGrammar)
            if (words[0] == g.verb) grammar = &g;
        if (!grammar) {
            errors.push_back({number, "unknown command \"" + words[0] + "\""});
            continue;
        }
        ScriptCommand command;
        command.kind = grammar->kind;
        command.line = number;
        command.verb = words[0];
        for (const std::string& word : words) {
            if (!command.source.empty()) command.source += ' ';
            // Empty words and words with a blank, '#' or quote are shown in quotes, so a message
            // makes clear where each argument ends. Inner quotes are not escaped again, so this
            // text is for reading, not for parsing.
            const bool plain = !word.empty() && word.find_first_of(" \t#\"") == std::string::npos;
            command.source += plain ? word : "\"" + word + "\"";
        }
        // The second check runs only if the first succeeded, because it relies on `name` being
        // filled; `reason` therefore holds the first failure.
        if (!parseArguments(*grammar, words, &command, &reason) || !checkCommand(command, &reason)) {
            errors.push_back({number, command.verb + ": " + reason});
            continue;
        }
        script->commands.push_back(std::move(command));
    }
    return errors;
}

std::string formatScriptError(const std::string& fileName, const ScriptError& error) {
    return fileName + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace desktop
