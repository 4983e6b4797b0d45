// What a game offers to be called back by the game-over pop-up's OK button.
#pragma once

class MiniGameGameOverDelegate {
public:
    virtual void ToResult() = 0;

protected:
    ~MiniGameGameOverDelegate() = default;
};
