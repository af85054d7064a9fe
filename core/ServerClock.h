#pragma once

#include "core/DateTime.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The two anchors of the game clock (Fun::GetServerDate). The configuration loader sets them and
// registers itself as their owner; while no owner lives, the game clock is the device's time.
// Kept here, below the loader, so that the rules can read the clock without it.
struct ServerClock {
    // The registered configuration loader.
    engine::Handle<engine::Component> owner;
    // The device's local time when the loader was made; the server's "Date" once a reply brings one.
    DateTime serverTime = DateTime::Now();
    // Engine game time at which the configuration reply arrived; 0 until then.
    float startTime = 0.0f;

    // The run's clock (one per process).
    static ServerClock& Current();
    bool Anchored() const { return static_cast<bool>(owner); }
};
