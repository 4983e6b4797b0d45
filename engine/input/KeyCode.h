// Key codes delivered by keyboard events; the back key (Escape on a keyboard, the Android
// back button) is 6.
#pragma once

namespace engine {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Backspace = 7,
    Tab = 8,
    Enter = 9,
    Space = 10,
    Menu = 15,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
};

}  // namespace engine
