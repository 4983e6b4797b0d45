// Parses the JNI method signatures the Java bridge supports: parameters Z, I and
// Ljava/lang/String;, results V, Z, I, F and Ljava/lang/String;.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine::detail {

struct JavaSignature {
    std::vector<JavaType> parameters;
    JavaType returnType = JavaType::Void;
};

// Null when the text is not a signature of the supported types.
std::optional<JavaSignature> parseJavaSignature(std::string_view signature);

// Empty when `args` and `returnType` fit `signature`; otherwise why not, for a log line.
std::string checkJavaCall(std::string_view signature, const JavaArgs& args, JavaType returnType);

const char* javaTypeName(JavaType type);

}  // namespace engine::detail
