#pragma once

#include "core/LMonoSingleton.h"
#include "data/BuffDataBase.h"

// The scene extras of a restaurant. Here only the end of the timed advertising buff.
class ExtraRewardByScene : public LMonoSingleton<ExtraRewardByScene> {
public:
    // Removes the run-out timed buff from the current restaurant.
    void KillTVBuff(const BuffDataBase& buff);
};
