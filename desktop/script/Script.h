// The runner's script language: one command per line, '#' starts a comment, coordinates in
// design units with y up. Parsing turns a file's text into commands with their line numbers.
#pragma once

#include <string>
#include <vector>

#include "desktop/script/Selector.h"

namespace desktop {

enum class CommandKind {
    Wait,            // wait S
    Tap,             // tap X Y
    Drag,            // drag X1 Y1 X2 Y2 S
    TapNode,         // tap-node SEL
    DragNode,        // drag-node SEL SEL S
    KeyBack,         // key back
    Tilt,            // tilt X Y Z
    Background,      // background
    Foreground,      // foreground
    Call,            // call Class.method ARGS...
    Screenshot,      // screenshot FILE
    Dump,            // dump FILE
    ExpectScene,     // expect-scene CLASS
    ExpectNode,      // expect-node SEL
    ExpectNoNode,    // expect-no-node SEL
    ExpectSetting,   // expect-setting KEY VALUE
    ExpectHostCall,  // expect-host-call METHOD ARGS...
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Wait;
    int line = 0;              // 1-based line in the file
    std::string verb;          // the command word as written
    std::string source;        // the words joined by one blank (for messages)
    std::vector<float> numbers;         // in the order written (seconds last)
    std::vector<NodeSelector> selectors;
    std::string name;          // Class.method, FILE, CLASS, KEY or METHOD
    std::vector<std::string> args;      // call and host-call arguments; the setting's VALUE
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::string fileName;
    std::vector<ScriptCommand> commands;
};

// Words are separated by blanks; a word may be double-quoted to hold blanks or '#'
// (\" and \\ escape inside quotes); an empty quoted word "" is an empty argument.
// Every bad line is reported; `script` holds the good ones.
std::vector<ScriptError> parseScript(const std::string& text, const std::string& fileName, Script* script);

// Splits one line into words (comment dropped); false with the reason on an open quote.
bool splitScriptWords(const std::string& line, std::vector<std::string>* words, std::string* error);

// "file:line: message".
std::string formatScriptError(const std::string& fileName, const ScriptError& error);

}  // namespace desktop
