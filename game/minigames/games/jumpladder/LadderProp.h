// One cloud of the jump ladder game: an invisible sprite the size of its cloud, holding the
// wobbling cloud and, on top of it, a harmless prop picture or a pulsing bomb.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class LadderProp : public engine::Sprite {
public:
    static constexpr int kPlainCloud = 0;
    static constexpr int kBombCloud = 11;

    // A bomb cloud when `isBomb`; otherwise a negative `kind` asks for a prop cloud and 0 for a
    // plain one. Null (logged) when a cloud picture cannot be loaded.
    static LadderProp* create(bool isBomb, int kind);

    // The landing effect: the prop fades, the cloud dips and comes back.
    void propFadeOut();
    // Geometry here is already in design units.
    static float dynamicValue(float v) { return v; }

    int getPropType() const { return propType; }
    engine::Sprite* getPropSprite() const { return propSprite; }
    engine::Sprite* getCloudSprite() const { return cloudSprite; }

    LadderProp() = default;

private:
    bool initLadderProp(bool isBomb, int kind);

    engine::WeakNodePtr<engine::Sprite> propSprite;   // child; null on a plain cloud
    engine::WeakNodePtr<engine::Sprite> cloudSprite;  // child
    int propType = kPlainCloud;             // 1..10 prop picture number, 11 bomb
};
