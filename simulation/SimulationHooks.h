#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Delegate.h"

// What is left of the restaurant's hooks while their replacements come: the tutorial's floor
// path (its renderer is still to come, so the slots stay unbound) and two reads of the
// versioned-resource table that the root object binds. The calls to the screens go through the
// ports in simulation/ports; the services are called directly.
struct SimulationHooks {
    static SimulationHooks& Get();

    // ---- Tutorial floor path (RenderTitlePath) ----
    // Redraws the path along the world points; an empty list clears it.
    Delegate<std::vector<glm::vec3>> updateTitlePath;
    // The path renderer's outline highlight switched on or off.
    Delegate<bool> titlePathHighlight;
    // The highlight refreshed after a redraw.
    Delegate<> refreshTitlePathHighlight;

    // ---- Scene bundles ----
    // The key of the versioned-resource table that holds the text ("scene1.se"), the first in
    // the table's order; "" when none does.
    std::function<std::string(const std::string&)> sceneBundleKey;
    // The full versioned path ("res/verres/" + ver + "/" + key) of the last entry of the
    // versioned-resource table whose key holds the text; "" when none does.
    std::function<std::string(const std::string&)> lastBundlePath;
};
