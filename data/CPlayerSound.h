#pragma once

#include <string_view>

#include "engine/object/Component.h"

// A sound-and-vibration helper of the account facade; nothing calls it.
class CPlayerSound : public engine::Component {
public:
    // Plays the sound template loaded under `name` once: a copy from the effect pools (a plain
    // copy without them) under the root object's sound container, at that pitch, handed back to
    // the pools when it has played. An unknown name is a warning and nothing plays.
    void playSound(std::string_view name, float pitch);
    // Vibrates when the player has vibration on.
    void vibrate(int ms);
};
