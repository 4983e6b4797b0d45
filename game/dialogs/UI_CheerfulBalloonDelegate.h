// What the rising balloons report when their last balloon has left the screen.
#pragma once

class UI_CheerfulBalloonDelegate {
public:
    virtual void CheerfulBalloonActionEnd() = 0;

protected:
    ~UI_CheerfulBalloonDelegate() = default;
};
