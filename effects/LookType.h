#pragma once

// How a billboard picks the point it faces: the target itself, the target's height and depth
// straight ahead (it tilts but never turns sideways), or against the target's own forward.
enum class LookType { FaceToFace = 0, FaceToZ = 1, OrthoGraphic = 2 };
