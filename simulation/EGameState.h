#pragma once

// Whether the player has the input; written only.
enum class EGameState : int { None = 0, Prepare = 1, Pause = 2, Playing = 3, Finish = 4 };
