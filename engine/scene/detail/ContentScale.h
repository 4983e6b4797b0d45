// The director's content scale factor as scene nodes apply it to their pictures.
#pragma once

namespace engine {

// Pixels per design unit of node pictures: the director's content scale factor, or 1 when
// that is not a positive number (a picture then shows at its pixel size).
float contentScale();

}  // namespace engine
