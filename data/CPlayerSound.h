#pragma once

#include <string_view>

#include "engine/object/Component.h"

// A sound-and-vibration helper of the account facade; nothing calls it.
class CPlayerSound : public engine::Component {
public:
    // Plays a one-shot sound by name. The sound templates come with the resource loader, which is
    // not here yet: the call is logged and nothing plays.
    void playSound(std::string_view name, float pitch);
    // Vibrates when the player has vibration on.
    void vibrate(int ms);
};
