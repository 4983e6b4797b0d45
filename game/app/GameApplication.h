// Hands the engine the factory of the game's application delegate; a platform calls this
// before it starts.
#pragma once

void installGameApplication();
