// Loading, parsing and playing scripts for the runner's main.
#include "desktop/ScriptRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "desktop/Runtime.h"
#include "desktop/script/Script.h"
#include "desktop/script/ScriptDriver.h"

namespace desktop {

// Reads, parses and plays a script in that order, where the first stage to fail prints its reason
// to stderr and ends the run, and a file joins the path of ready text as soon as it is read.
int runScriptFile(Runtime& runtime, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return runScriptText(runtime, text.str(), path);
}

int runScriptText(Runtime& runtime, const std::string& text, const std::string& name) {
    Script script;
    std::vector<ScriptError> errors = parseScript(text, name, &script);
    if (!errors.empty()) {
        for (const ScriptError& error : errors) std::fprintf(stderr, "%s\n", formatScriptError(name, error).c_str());
        return 1;
    }
    // Must come before the driver runs, since a dialog would wait for an answer the script cannot
    // give; nothing here turns it off again.
    runtime.setUnattended(true);
    ScriptDriver driver(runtime);
    ScriptOutcome outcome = driver.run(script);
    if (!outcome.passed) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
        return 1;
    }
    std::printf("%s: passed (%d commands)\n", name.c_str(), outcome.commandsRun);
    return 0;
}

}  // namespace desktop
