#pragma once

#include "core/OnlyOnceKey.h"

// Remembers in the player state that something has happened once. Before the player state
// exists every flag reads false and nothing is stored.
class OnlyOnce {
public:
    static bool get(OnlyOnceKey key);
    // Stores the key once and marks the player state for saving.
    static void set(OnlyOnceKey key);
    static void remove(OnlyOnceKey key);
};
