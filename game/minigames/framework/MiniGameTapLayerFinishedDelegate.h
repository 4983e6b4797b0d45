// What a game offers to be called back by the tap-to-start overlay on the first tap.
#pragma once

class MiniGameTapLayerFinishedDelegate {
public:
    virtual void goStart() = 0;

protected:
    ~MiniGameTapLayerFinishedDelegate() = default;
};
