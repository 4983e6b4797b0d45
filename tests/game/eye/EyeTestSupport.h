// The eye scene tests' fixture: the shared surgery fixture in its own folder.
#pragma once

#include "tests/game/support/OperationTestSupport.h"

namespace eyetest {

class EyeTest : public operationtest::OperationTest {
protected:
    EyeTest() : OperationTest("morvane-eye") {}
};

}  // namespace eyetest
