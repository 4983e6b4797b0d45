// One cell of the find differences grid: an empty sprite holding the cell's picture, which
// carries the cell's position.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/WeakNodePtr.h"

class Picture : public engine::Sprite {
public:
    ENGINE_CREATE_FUNC(Picture)
    Picture() = default;

    engine::WeakNodePtr<engine::Sprite> cellSprite;  // child of the cell
};
