// The Java bridge over real JNI: looks the class and static method up on every call, on
// the calling thread (attached when needed), with the VM kept from JNI_OnLoad.
#pragma once

#include "engine/services/JavaBridge.h"

namespace engine {

// JNI_OnLoad installs one of these as `javaBridge()`. A missing class or method, or an
// exception thrown by the Java method, is logged and cleared, and the call answers the
// fallback. Every local reference a call makes is released before it returns.
class JniJavaBridge : public JavaBridge {
protected:
    JavaResult invoke(const std::string& classPath, const std::string& method,
                      const std::string& signature, const JavaArgs& args,
                      JavaType returnType) override;
};

}  // namespace engine
