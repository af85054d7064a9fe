#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "core/Delegate.h"

// What is left of the restaurant's hooks while their replacement comes: the tutorial's floor
// path (its renderer is still to come, so the slots stay unbound). The calls to the screens go
// through the ports in simulation/ports; the services are called directly.
struct SimulationHooks {
    static SimulationHooks& Get();

    // ---- Tutorial floor path (RenderTitlePath) ----
    // Redraws the path along the world points; an empty list clears it.
    Delegate<std::vector<glm::vec3>> updateTitlePath;
    // The path renderer's outline highlight switched on or off.
    Delegate<bool> titlePathHighlight;
    // The highlight refreshed after a redraw.
    Delegate<> refreshTitlePathHighlight;
};
