// What the level-up dialog reports to the hall.
#pragma once

class KWLevelUpDialogDelegate {
public:
    virtual void upLevelSuccess() = 0;
    virtual void closeUpLevelDialog() = 0;

protected:
    ~KWLevelUpDialogDelegate() = default;
};
