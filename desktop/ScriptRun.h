// Plays a script file (or a built-in tour) through the runtime and turns the outcome into
// the runner's exit status: 0 when every expectation held, 1 otherwise.
#pragma once

#include <string>

namespace desktop {

class Runtime;

int runScriptFile(Runtime& runtime, const std::string& path);
// `name` stands for the file in messages.
int runScriptText(Runtime& runtime, const std::string& text, const std::string& name);

}  // namespace desktop
