#pragma once

#include <functional>

namespace engine {
class RectTransform;
}

// The count-up of the street HUD and the restaurant map: an integer tweened linearly on game time
// from the number shown to the new value, its panel at 1.3 times its size while it counts and back
// at rest when the count ends or is killed. A count that cannot run writes its end value at once.
class GameTimeCountUp {
public:
    static void Run(engine::RectTransform* panel, int from, int to, float seconds, std::function<void(int)> write);
};
