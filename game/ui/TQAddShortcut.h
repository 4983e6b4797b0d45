// The add-shortcut prompt's entry point. For now an offer only logs; the prompt with its
// offer counter comes later.
#pragma once

class TQAddShortcut {
public:
    static TQAddShortcut* getInstance();
    // One offer of the prompt; `force` shows it whatever the counter says.
    void showDialog(bool force);

private:
    TQAddShortcut() = default;
};
