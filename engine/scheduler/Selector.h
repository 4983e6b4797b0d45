// The member-function selector a timer calls, and the repeat count that never ends.
#pragma once

#include "engine/core/Ref.h"

namespace engine {

using SEL_SCHEDULE = void (Ref::*)(float);
// `&(Class::method)` would not name a member function, so `f` stays bare.
#define schedule_selector(f) static_cast<::engine::SEL_SCHEDULE>(&f)  // NOLINT(bugprone-macro-parentheses)

constexpr unsigned kRepeatForever = 0xfffffffeu;

}  // namespace engine
