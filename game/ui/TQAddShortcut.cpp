// The add-shortcut prompt's entry point; an offer only logs until the prompt exists.
#include "game/ui/TQAddShortcut.h"

#include "engine/core/Log.h"

TQAddShortcut* TQAddShortcut::getInstance() {
    static TQAddShortcut* instance = new TQAddShortcut();
    return instance;
}

void TQAddShortcut::showDialog(bool force) {
    engine::logDebug("TQAddShortcut::showDialog(%s)", force ? "true" : "false");
}
