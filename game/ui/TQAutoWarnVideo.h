// The watch-a-video bar's entry point. For now a request only logs; the bar itself comes
// later.
#pragma once

class TQAutoWarnVideo {
public:
    static TQAutoWarnVideo* getInstance();
    // Main thread. Builds and shows the bar on the next frame unless it is shown.
    void showWarnVideo();
    // Main thread. Slides the bar out and removes it, if it is shown.
    void removeWarn();

private:
    TQAutoWarnVideo() = default;
};
