// The close button (bottom right) and the "Hello World" title (top centre) that the skeleton
// trial scenes share.
#pragma once

#include <functional>

namespace engine {
class Layer;
class Ref;
}  // namespace engine

void addCloseButtonAndTitle(engine::Layer* layer, std::function<void(engine::Ref*)> onClose);
