#pragma once

// The spotlight's hole.
enum class EMaskShape : int { None = 0, Rectangle = 1, Circle = 2 };
