#pragma once

#include "core/LMonoSingleton.h"

// Offline earnings. Here only the start-up call once play begins.
class OfflineManager : public LMonoSingleton<OfflineManager> {
public:
    void Init();
    int initCalls = 0;
};
