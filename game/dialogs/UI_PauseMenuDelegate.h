// The owner of the pause menu; the menu keeps it but tells it nothing.
#pragma once

class UI_PauseMenuDelegate {
protected:
    ~UI_PauseMenuDelegate() = default;
};
