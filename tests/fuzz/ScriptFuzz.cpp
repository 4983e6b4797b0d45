// Fuzz target: the runner's script language and its node selectors, as QA writes them.
// Every bad line is reported by its number; every command kept holds what it needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/script/Script.h"
#include "desktop/script/Selector.h"

// Gives the same bytes to the script parser, the selector parser and the picture matcher, and
// aborts when a result breaks a rule. The first two are checked in detail; the matcher only has to
// return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Starts at 1 and adds one per newline: empty input has 1 line, "a\nb" has 2.
    int lines = 1;
    for (char c : text) lines += c == '\n';

    desktop::Script script;
    const std::vector<desktop::ScriptError> errors = desktop::parseScript(text, "fuzz.script", &script);
    int previous = 0;
    for (const desktop::ScriptCommand& command : script.commands) {
        // Line numbers must rise strictly from 1, so one line yields at most one command.
        if (command.line <= previous || command.line > lines) std::abort();
        previous = command.line;
        for (const desktop::NodeSelector& selector : command.selectors)
            if (selector.terms.empty()) std::abort();
    }
    for (const desktop::ScriptError& error : errors)
        if (error.line < 1 || error.line > lines || error.message.empty()) std::abort();

    desktop::NodeSelector selector;
    std::string error;
    if (desktop::parseSelector(text, &selector, &error)) {
        if (selector.terms.empty() || selector.source != text) std::abort();
        // Only a Tag term may have empty text.
        for (const desktop::SelectorTerm& term : selector.terms)
            if (term.kind != desktop::SelectorTerm::Kind::Tag && term.text.empty()) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    (void)desktop::pictureMatches(text, text.substr(text.size() / 2));
    return 0;
}
