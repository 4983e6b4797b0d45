// The natives of the host's classes, by "Class.method" name, as the host would call them:
// the script's `call` command and the host stand-in (a finished video) go through here.
// The program fills the table (the game registers its exported natives).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace desktop {

class NativeCalls {
public:
    // Receives the arguments as text and converts them itself; answers "" on success, else
    // the reason the call was refused (bad argument count or value).
    using Function = std::function<std::string(const std::vector<std::string>& args)>;

    static NativeCalls& instance();

    // Replaces a function of the same name.
    void add(const std::string& name, Function function);
    void remove(const std::string& name);
    bool has(const std::string& name) const;
    // "" on success; an unknown name or a refusal answers the reason.
    std::string call(const std::string& name, const std::vector<std::string>& args) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Function> functions_;
};

}  // namespace desktop
