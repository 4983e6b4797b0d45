// What the level tip dialog could report; it reports nothing.
#pragma once

class UI_LevelTipDialogDelegate {
protected:
    ~UI_LevelTipDialogDelegate() = default;
};
