#pragma once

#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// The street's component, added to its root object "scene0" each time the street is entered.
// It knows the street's door points, one per restaurant, and puts the player in front of the
// door of the restaurant just left.
class OutScene : public engine::Component {
public:
    // The street's door points; a point's name holds its restaurant's scene name.
    std::vector<engine::Handle<engine::Transform>> _sceneTriggerList;

    // Takes the door points: the children of the root's "DoorPoints", in scene order.
    void OutSceneInit();
    // The player stands at the first door point whose name holds `name`, facing its forward
    // direction, and the camera follows; nothing changes when no point matches.
    void SetPlayerGeneratePos(const std::string& name);
};
