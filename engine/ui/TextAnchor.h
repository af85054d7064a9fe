#pragma once

namespace engine {

// Where content sits inside a rect: rows upper/middle/lower, columns left/centre/right.
// The value is row * 3 + column, which the layout code relies on.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace engine
