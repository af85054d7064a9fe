#pragma once

#include <string>

// Unlocking a restaurant on the map for one restaurant key is a player's action: checked (a
// restaurant of the restaurant table, still locked, a key held), the key spent and the restaurant
// added to the unlocked ones in memory, saved once; the map then shows it. A stop at any moment
// leaves the key spent and the restaurant unlocked, or neither. It does not travel.
class SceneKeyUnlock {
public:
    enum class Result { Unlocked, NoKey, Refused };
    static Result Unlock(const std::string& sceneName);
};
