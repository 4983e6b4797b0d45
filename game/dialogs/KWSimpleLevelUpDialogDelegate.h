// What the simple level-up banner reports once it has left the screen.
#pragma once

class KWSimpleLevelUpDialogDelegate {
public:
    virtual void onSimpleLevelUpEnded() = 0;

protected:
    ~KWSimpleLevelUpDialogDelegate() = default;
};
