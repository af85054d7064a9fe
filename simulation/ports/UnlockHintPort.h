#pragma once

#include <string>

namespace engine {
class Transform;
}

// The unlock hint pop-up (UIUnlockHint), reached from the restaurant's pickups. Without the
// pop-up nothing shows.
class UnlockHintPort {
public:
    virtual ~UnlockHintPort() = default;
    // Opens the pop-up with the two texts and the icon (a sprite path); the icon flies to
    // worldTra on OK (none for the coupon).
    virtual void ShowUnlcokHint(const std::string& title, const std::string& desc, const std::string& iconSprite,
                                engine::Transform* worldTra) {
        (void)title, (void)desc, (void)iconSprite, (void)worldTra;
    }
};
