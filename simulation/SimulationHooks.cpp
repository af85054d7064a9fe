/*
 * Holds the single shared set of hooks, built at the first Get.
 */
#include "simulation/SimulationHooks.h"

SimulationHooks& SimulationHooks::Get() {
    static SimulationHooks hooks;
    return hooks;
}
