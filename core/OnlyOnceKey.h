#pragma once

// One-time flags, kept by number in the player state.
enum class OnlyOnceKey : int {
    firstEnterUI = 0,
    LTV0_30 = 1,  // the registration day's advert revenue reached 0.30
    LTV0_35 = 2,
    LTV0_40 = 3,
};
