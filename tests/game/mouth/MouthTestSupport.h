// The mouth scene tests' fixture: the shared surgery fixture in its own folder.
#pragma once

#include "tests/game/support/OperationTestSupport.h"

namespace mouthtest {

class MouthTest : public operationtest::OperationTest {
protected:
    MouthTest() : OperationTest("morvane-mouth") {}
};

}  // namespace mouthtest
