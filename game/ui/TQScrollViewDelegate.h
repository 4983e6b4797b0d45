// The source of a scroll pop-up's items, told also when the player cancels it.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class MenuItem;
}  // namespace engine

class TQScrollView;

class TQScrollViewDelegate {
public:
    virtual ~TQScrollViewDelegate() = default;
    virtual int numberOfCellInScrollView(TQScrollView* view) = 0;
    // At least 1.
    virtual int numberOfCellInARow(TQScrollView* view) = 0;
    virtual engine::Size sizeOfCellInScrollView(TQScrollView* view) = 0;
    // A new item for `index` (from 0), not yet added anywhere.
    virtual engine::MenuItem* itemInScrollViewAtIndex(TQScrollView* view, int index) = 0;
    // The cancel button was tapped; the pop-up is about to close.
    virtual void scrollViewWillClose() = 0;
};
