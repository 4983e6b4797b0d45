// JSON dump of node trees.
#include "desktop/script/NodeDump.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Node.h"

namespace desktop {

namespace {

// Two decimals are finer than any layout check needs and keep dumps stable across builds.
std::string number(float value) {
    // JSON has no literal for NaN or infinity, so such a value becomes 0 and the dump still
    // parses.
    if (!std::isfinite(value)) return "0";
    double rounded = std::round(double(value) * 100.0) / 100.0;
    if (rounded == 0) rounded = 0;  // no "-0"
    // The largest float prints as 39 digits, a point and two decimals, 43 characters with a sign,
    // so 64 are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    // The point stops the zero trimming, so zeros before it survive: 100.00 is "100." here and
    // "100" after this line, while 12.50 is already "12.5".
    if (result.back() == '.') result.pop_back();
    return result;
}

// The opening brace gets no padding because the caller has already written the key or indentation
// before it; `indent` applies to the lines that follow.
void appendNode(const engine::Node& node, int indent, std::string* out) {
    const std::string pad(size_t(indent), ' ');
    const std::string inner(size_t(indent + 2), ' ');
    const engine::Rect box = worldBoundingBox(node);
    const std::string picture = node.getPictureFile();
    *out += "{\n";
    *out += inner + "\"class\": " + jsonQuote(node.getClassName()) + ",\n";
    *out += inner + "\"picture\": " + (picture.empty() ? std::string("null") : jsonQuote(picture)) + ",\n";
    *out += inner + "\"tag\": " + std::to_string(node.getTag()) + ",\n";
    *out += inner + "\"z\": " + std::to_string(node.getLocalZOrder()) + ",\n";
    *out += inner + "\"visible\": " + (node.isVisible() ? "true" : "false") + ",\n";
    *out += inner + "\"bounds\": {\"x\": " + number(box.origin.x) + ", \"y\": " + number(box.origin.y) +
            ", \"width\": " + number(box.size.width) + ", \"height\": " + number(box.size.height) + "},\n";
    // getChildren sorts lazily, which changes nothing a caller can observe.
    const auto& children = const_cast<engine::Node&>(node).getChildren();
    if (children.empty()) {
        *out += inner + "\"children\": []\n";
    } else {
        *out += inner + "\"children\": [";
        for (size_t i = 0; i < children.size(); ++i) {
            *out += i == 0 ? "\n" : ",\n";
            *out += inner + "  ";
            // Members sit two columns inside the brace and child objects two further, hence 4: at
            // indent 2, members start at column 4 and children at 6.
            appendNode(*children[i], indent + 4, out);
        }
        *out += "\n" + inner + "]\n";
    }
    *out += pad + "}";
}

}  // namespace

// Only the node's own content size counts, so children that reach outside it do not enlarge the
// box.
engine::Rect worldBoundingBox(const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    return node.nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    // With a signed char, UTF-8 bytes from 0x80 up would be negative, pass the c < 0x20 test and
    // be escaped one by one.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string dumpNodeJson(const engine::Node& node, int indent) {
    std::string out;
    appendNode(node, indent, &out);
    return out;
}

// `extraMembers` is inserted as it stands after a comma, so it must not bring a leading or
// trailing comma of its own.
std::string dumpSceneJson(const engine::Node* scene, const engine::Node* overlay, const std::string& extraMembers) {
    std::string out = "{\n  \"scene\": ";
    out += scene ? dumpNodeJson(*scene, 2) : "null";
    out += ",\n  \"overlay\": ";
    out += overlay ? dumpNodeJson(*overlay, 2) : "null";
    if (!extraMembers.empty()) out += ",\n  " + extraMembers;
    out += "\n}\n";
    return out;
}

}  // namespace desktop
