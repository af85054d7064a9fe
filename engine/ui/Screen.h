#pragma once

#include "engine/ui/Rect.h"

namespace engine {

// The device screen as the game sees it: size in pixels, the safe area (the part not covered by
// notches or status bars, in pixels from the lower left) and the pixel density. Headless, the
// driver or a test sets them; the default is a 1080 x 1920 portrait phone without a notch.
class Screen {
public:
    static int width();
    static int height();
    static Rect safeArea();
    // Dots per inch; 0 when unknown, as platforms report it.
    static float dpi();

    // A safe area that covered the whole screen keeps covering it; a smaller one is clipped to
    // the new size. Sizes below 1 pixel are refused with an error.
    static void SetResolution(int width, int height);
    // Clipped to the screen; an empty result is refused with an error.
    static void SetSafeArea(const Rect& area);
    static void SetDpi(float dpi);
    // Back to the defaults (tests start from here).
    static void Reset();

    // Changes on every setter call that changed something; readers cache against it.
    static unsigned version();
};

}  // namespace engine
