#pragma once

// The calls to the card draw (upgrades/UIDrawCard): the restaurant's when the level bar is full,
// the HUD's for a draw left open. Without one it counts as hidden.
class DrawCardPort {
public:
    virtual ~DrawCardPort() = default;

    virtual bool Active() const { return false; }
    // Opens the draw with the score it consumes.
    virtual void Open(int score);
    // Queues a draw while one is up.
    virtual void DelayOpen(int) {}
};
