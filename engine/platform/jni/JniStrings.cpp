// UTF-8 <-> Java string conversion through UTF-16: the VM's own UTF-8 entry points use
// modified UTF-8, which cannot carry 4-byte sequences or NUL as they are.
#include "engine/platform/jni/JniStrings.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/jni/JniEnvironment.h"

namespace engine {

// Both conversions cast between jchar and char16_t buffers without copying unit by unit, which
// works only while the two have the same size.
static_assert(sizeof(jchar) == sizeof(char16_t), "jchar must be a UTF-16 code unit");

std::string stringFromJava(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // Counts UTF-16 units, not characters: U+1F600 counts as 2 here and becomes 4 bytes of UTF-8.
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearJavaException(env, "JNI: reading a Java string failed")) return {};
    return utf16ToUtf8(units);
}

jstring stringToJava(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(utf8);
    // The length is passed to the VM as a signed jsize, so a larger size would not survive the
    // cast below.
    if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
        logError("JNI: a text of %zu UTF-16 units is too long for a Java string", units.size());
        return nullptr;
    }
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (!result) {
        // clearJavaException logs when an exception was pending; the plain error covers a null
        // result without one, so each failure is logged once.
        if (!clearJavaException(env, "JNI: making a Java string failed")) {
            logError("JNI: making a Java string failed");
        }
        return nullptr;
    }
    return result;
}

}  // namespace engine
