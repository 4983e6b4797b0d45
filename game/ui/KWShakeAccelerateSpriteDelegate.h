// What a shake sprite tells its owner: the device is being shaken.
#pragma once

class KWShakeAccelerateSprite;

class KWShakeAccelerateSpriteDelegate {
public:
    virtual void didShakeSprite(KWShakeAccelerateSprite* sprite) = 0;
};
