#pragma once

// Which hand follows an inverse-kinematics target.
enum class EIKLimit : int { None = 0, LeftHand = 1, RightHand = 2 };
