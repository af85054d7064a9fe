/*
 * Gives every caller the same clock, made on the first call.
 */
#include "core/ServerClock.h"

ServerClock& ServerClock::Current() {
    static ServerClock clock;
    return clock;
}
