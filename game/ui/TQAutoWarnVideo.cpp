// The watch-a-video bar's entry point; requests only log until the bar exists.
#include "game/ui/TQAutoWarnVideo.h"

#include "engine/core/Log.h"

TQAutoWarnVideo* TQAutoWarnVideo::getInstance() {
    static TQAutoWarnVideo* instance = new TQAutoWarnVideo();
    return instance;
}

void TQAutoWarnVideo::showWarnVideo() { engine::logDebug("TQAutoWarnVideo::showWarnVideo"); }

void TQAutoWarnVideo::removeWarn() { engine::logDebug("TQAutoWarnVideo::removeWarn"); }
