// Fuzzes the JSON reader that takes the remote configuration and the skeleton files: any
// input parses or is refused, and what parses can be walked with every typed read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace {

void walk(const engine::Json& value, int depth) {
    if (depth > engine::Json::kMaxDepth + 1) std::abort();
    (void)value.isInt();
    (void)value.getInt();
    (void)value.getDouble();
    (void)value.getBool();
    (void)value.getString().size();
    for (const engine::Json& element : value.getArray()) walk(element, depth + 1);
    for (const auto& [name, member] : value.getMembers()) {
        const engine::Json* found = value.findMember(name);
        if (!found) std::abort();
        walk(member, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json root;
    if (!engine::Json::parse(text, root)) {
        if (!root.isNull()) std::abort();
        return 0;
    }
    walk(root, 0);
    return 0;
}
