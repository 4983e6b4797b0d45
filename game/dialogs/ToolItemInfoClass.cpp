// The tools book's record of one tool.
#include "game/dialogs/ToolItemInfoClass.h"

ToolItemInfoClass* ToolItemInfoClass::create() {
    return engine::createAutoreleased<ToolItemInfoClass>();
}
