// Loading ahead: the pictures each scene tends to need next (the scenes it leads to, its
// dialogs and late animations), decoded off the main thread while it runs.
#pragma once

#include <string>

namespace LoadAhead {

// Queues the pictures that usually follow the scene whose main layer is `layerClass`;
// nothing for a class without a list. A list is a hint: a name it misses is decoded when
// the scene asks for it, a name it holds in vain costs one decode.
void picturesFollowing(const std::string& layerClass);

}  // namespace LoadAhead
