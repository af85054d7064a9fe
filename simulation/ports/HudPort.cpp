/*
 * Logs an error when the base HUD port is opened.
 */
#include "simulation/ports/HudPort.h"

#include "core/Fun.h"

void HudPort::Open() { Fun::LogError("HudPort: there is no HUD to open"); }
