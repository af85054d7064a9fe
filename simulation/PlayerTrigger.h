#pragma once

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

class FurnitureTarget;
class Food;
class Guest;

// On the player character: what the player's hands hold and the guest being served.
// The interactions come with the player's own work.
class PlayerTrigger : public LMonoSingleton<PlayerTrigger> {
public:
    engine::Handle<engine::SceneObject> _ebox;
    engine::Handle<FurnitureTarget> _furnitureTarget;
    engine::Handle<Food> _food;
    engine::Handle<Guest> _servingGuest;
    engine::Handle<engine::SceneObject> _progress;
    bool _isCooking = false;

    // The player's trigger when a player is in the loaded scenes; never creates one.
    static PlayerTrigger* Find();
};
