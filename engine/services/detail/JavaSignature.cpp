// JNI signature parsing and the check of a call's arguments against it.
#include "engine/services/detail/JavaSignature.h"

namespace engine::detail {

namespace {

// Turns a JNI signature into a list of parameter types and a return type, then compares a planned
// call with it, so that a mismatch comes back as text to log. Parsing moves one position through
// the signature, and each type read advances it past its own characters. String is the one class
// accepted.
constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at `pos`, advancing it; null for anything unsupported.
std::optional<JavaType> readType(std::string_view text, size_t& pos, bool allowVoid) {
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
        case 'Z': ++pos; return JavaType::Bool;
        case 'I': ++pos; return JavaType::Int;
        case 'F': ++pos; return JavaType::Float;
        case 'V':
            if (!allowVoid) return std::nullopt;
            ++pos;
            return JavaType::Void;
        case 'L':
            // substr stops at the end of the text, so a cut-off class name simply compares
            // unequal.
            if (text.substr(pos, kStringType.size()) != kStringType) return std::nullopt;
            pos += kStringType.size();
            return JavaType::String;
        default: return std::nullopt;
    }
}

// Relies on the order of JavaArg's alternatives: bool at 0, int at 1, text after them. A change to
// that order or a new alternative has to be matched here.
JavaType argType(const JavaArg& arg) {
    switch (arg.index()) {
        case 0: return JavaType::Bool;
        case 1: return JavaType::Int;
        default: return JavaType::String;
    }
}

}  // namespace

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Bool: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Float: return "float";
        case JavaType::String: return "String";
    }
    return "?";
}

std::optional<JavaSignature> parseJavaSignature(std::string_view signature) {
    size_t pos = 0;
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    ++pos;
    JavaSignature result;
    // In "(ILjava/lang/String;)Z" the position goes from 1 to 2 after I, to 20 after the 18
    // characters of the String type, and stops at the closing bracket.
    while (pos < signature.size() && signature[pos] != ')') {
        auto type = readType(signature, pos, false);
        // Float arguments have no JavaArg alternative.
        if (!type || *type == JavaType::Float) return std::nullopt;
        result.parameters.push_back(*type);
    }
    // The text ended before a closing bracket.
    if (pos >= signature.size()) return std::nullopt;
    ++pos;  // ')'
    auto returnType = readType(signature, pos, true);
    // Text left over after the return type is refused, as in "()VV".
    if (!returnType || pos != signature.size()) return std::nullopt;
    result.returnType = *returnType;
    return result;
}

std::string checkJavaCall(std::string_view signature, const JavaArgs& args, JavaType returnType) {
    auto parsed = parseJavaSignature(signature);
    if (!parsed) return "unsupported signature";
    if (parsed->returnType != returnType) {
        return std::string("the signature returns ") + javaTypeName(parsed->returnType) +
               ", the call expects " + javaTypeName(returnType);
    }
    // Equal counts keep the index into parameters in range in the loop below.
    if (parsed->parameters.size() != args.size()) {
        return "the signature takes " + std::to_string(parsed->parameters.size()) +
               " arguments, the call passes " + std::to_string(args.size());
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // Types must match exactly, with no conversion: a bool passed to "(I)V" gives "argument 1
        // is boolean, the signature wants int".
        if (parsed->parameters[i] != argType(args[i])) {
            return "argument " + std::to_string(i + 1) + " is " + javaTypeName(argType(args[i])) +
                   ", the signature wants " + javaTypeName(parsed->parameters[i]);
        }
    }
    return {};
}

}  // namespace engine::detail
