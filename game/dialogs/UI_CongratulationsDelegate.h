// What the congratulations dialog reports to the scene that opened it.
#pragma once

class UI_CongratulationsDelegate {
public:
    virtual void okCongratulationsAlert() = 0;
    virtual void closeCongratulationsAlert() = 0;

protected:
    ~UI_CongratulationsDelegate() = default;
};
