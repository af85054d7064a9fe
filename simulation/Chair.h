#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class Guest;

// On a usable seat: the guest seated at (or walking to) it; none when the seat is free.
class Chair : public engine::Component {
public:
    engine::Handle<Guest> _curGuest;
    void Init() { _curGuest.Reset(); }
};
