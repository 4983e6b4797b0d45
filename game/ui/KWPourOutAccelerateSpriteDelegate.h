// What a tilt-to-pour sprite tells its owner: its rotation after each reading, and the pour.
#pragma once

class KWPourOutAccelerateSprite;

class KWPourOutAccelerateSpriteDelegate {
public:
    virtual void didChangePourOutRotation(float rotation) = 0;
    virtual void didFinishPourOut(KWPourOutAccelerateSprite* sprite) = 0;
};
