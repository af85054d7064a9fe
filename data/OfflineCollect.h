#pragma once

// Collecting the gold pig's offline money is a player's action: checked, applied in memory (the
// money moved into the current restaurant's, the stored offline time spent), saved once; the HUD
// then reports and animates what it returns. A stop at any moment leaves it collected whole or not
// at all.
class OfflineCollect {
public:
    struct Outcome {
        // False: nothing was collected (no economy, or no offline money waiting).
        bool collected = false;
        // The money moved and the offline seconds it was earned in.
        int money = 0;
        int seconds = 0;
        // This player's first collection (stored setting "FirstGetSceneOffline", now set).
        bool first = false;
    };

    static Outcome Collect();
};
