// Storage of the Java host's lifecycle listener.
#include "engine/platform/jni/JavaHostListener.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<JavaHostListener*> gListener{nullptr};
}

void setJavaHostListener(JavaHostListener* listener) {
    gListener.store(listener, std::memory_order_release);
}

JavaHostListener* javaHostListener() { return gListener.load(std::memory_order_acquire); }

}  // namespace engine
