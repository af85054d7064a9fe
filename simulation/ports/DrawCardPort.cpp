/*
 * Logs an error when a card draw is opened without one.
 */
#include "simulation/ports/DrawCardPort.h"

#include "core/Fun.h"

void DrawCardPort::Open(int) { Fun::LogError("DrawCardPort: there is no card draw to open"); }
