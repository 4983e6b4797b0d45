// What the patient greeting reports when it removes itself.
#pragma once

class UI_WelcomePeopleTalkDelegate {
public:
    virtual void onWelcomePeopleTalkEnded() = 0;

protected:
    ~UI_WelcomePeopleTalkDelegate() = default;
};
