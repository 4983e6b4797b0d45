// What the tools book reports when the player closes its final page.
#pragma once

class UI_GameToolsResultDialogDelegate {
public:
    virtual void onAllToolsHavedUsed() = 0;

protected:
    ~UI_GameToolsResultDialogDelegate() = default;
};
