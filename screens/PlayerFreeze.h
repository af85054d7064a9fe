#pragma once

class BaseUI;

// The one rule for the screens that take the player's input: showing one freezes the player
// character; hiding one frees it only when no other screen that holds the player is still open.
// A screen holds the player from Hold until Release (or until it is hidden or destroyed by other
// means); toasts and screens that never call Hold do not keep the player frozen.
class PlayerFreeze {
public:
    // Freezes the player for this screen.
    static void Hold(BaseUI& screen);
    // This screen lets go; the player walks again when no other open screen holds it. True when
    // the player was freed.
    static bool Release(BaseUI& screen);
    // Open screens (shown and active) under the root screen registry that hold the player,
    // `except` left out.
    static int Holders(const BaseUI* except = nullptr);
};
