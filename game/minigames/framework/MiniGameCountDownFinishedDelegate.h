// What a game offers to be called back by the count-down overlay after GO.
#pragma once

class MiniGameCountDownFinishedDelegate {
public:
    virtual void goStart() = 0;

protected:
    ~MiniGameCountDownFinishedDelegate() = default;
};
