// The nose scene tests' fixture: the shared surgery fixture with seeded draws, and scenes
// that are given two frames to enter.
#pragma once

#include "tests/game/support/OperationTestSupport.h"

namespace nosetest {

using operationtest::kHeight;

class NoseTest : public operationtest::OperationTest {
protected:
    NoseTest() : OperationTest("morvane-nose", 7) {}

    // Replaces the running scene with `scene` and returns its layer of type T once entered.
    template <class T>
    T* show(engine::Scene* scene) {
        return OperationTest::show<T>(scene, 2);
    }
};

}  // namespace nosetest
