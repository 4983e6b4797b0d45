// Text between UTF-8 std::string and Java strings, safe for any UTF-8 (characters outside
// the BMP, embedded NUL, malformed bytes). Natives use these for every String they touch;
// a native stays thin, converting and forwarding to a plain C++ function:
//
//   extern "C" JNIEXPORT void JNICALL
//   Java_com_example_Host_setName(JNIEnv* env, jclass, jstring name) {
//       setName(engine::stringFromJava(env, name));
//   }
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

// The string's text as UTF-8; a null reference reads as empty, a lone surrogate as U+FFFD.
std::string stringFromJava(JNIEnv* env, jstring text);

// A new local reference holding `utf8` (malformed bytes become U+FFFD); null only when the
// VM cannot make the string (logged, its exception cleared).
jstring stringToJava(JNIEnv* env, std::string_view utf8);

}  // namespace engine
