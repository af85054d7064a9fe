#pragma once

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"

class Guest;

// The follow camera. Here what the restaurant's set-up and the tutorial's first guest use; the
// camera's own work (offset, zoom, the A/B group) comes with the camera.
class CameraController : public LMonoSingleton<CameraController> {
public:
    // The tutorial's first guest is being followed and served.
    bool _isFirstGuest = false;
    engine::Handle<Guest> _firstGuest;
    bool _guestFollow = false;

    int cameraInits = 0;
    int moves = 0;

    void CameraInit() { ++cameraInits; }
    // Keeps the camera on the player.
    void Move() { ++moves; }
    // Lets the camera move back to the player; the action runs when it is there.
    template <class F>
    void LerpMove(F&& done) { done(); }
};
