// Touch positions kept in both view and design coordinates.
#include "engine/input/Touch.h"

namespace engine {

void Touch::start(int id, Vec2 viewPoint, Vec2 designPoint) {
    id_ = id;
    viewLocation_ = previousViewLocation_ = startViewLocation_ = viewPoint;
    location_ = previousLocation_ = startLocation_ = designPoint;
}

void Touch::moveTo(Vec2 viewPoint, Vec2 designPoint) {
    previousViewLocation_ = viewLocation_;
    previousLocation_ = location_;
    viewLocation_ = viewPoint;
    location_ = designPoint;
}

}  // namespace engine
