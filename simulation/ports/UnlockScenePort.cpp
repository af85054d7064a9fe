/*
 * Logs an error when no override handles the unlock offer.
 */
#include "simulation/ports/UnlockScenePort.h"

#include "core/Fun.h"

void UnlockScenePort::Open(const std::string&) {
    Fun::LogError("UnlockScenePort: there is no restaurant-unlock screen");
}
