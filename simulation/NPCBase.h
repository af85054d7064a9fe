#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class Guest;

// Base of the hired staff. Here what the restaurant reads of them; chefs, waiters and cashiers
// come with the staff.
class NPCBase : public engine::Component {
public:
    // The guest a waiter or cashier is attending to.
    engine::Handle<Guest> _curGuest;
    virtual void Recycle() {}
};
