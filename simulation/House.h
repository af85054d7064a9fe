#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/OrderedMap.h"
#include "data/SceneCard.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class FurnitureTarget;

// The restaurant set up in the loaded scene; its scene object is named after the restaurant's
// scene ("scene1", ...). Matches the children of "Level" to the restaurant's furniture cards and
// shows the pieces already placed.
class House : public engine::Component {
public:
    OrderedMap<std::string, Card> _buildDic;
    std::vector<engine::Handle<FurnitureTarget>> _furnitureList;
    std::map<int, engine::Handle<FurnitureTarget>> _furnitureDic;

    static constexpr const char* kUnmatched = "家具资源与配表未匹配====家具名：";

    // Builds the slots from the current restaurant's furniture cards and the placed list.
    void HouseInit();
    // The same from the given cards and placed ids (HouseInit passes the live ones).
    void HouseInit(const std::vector<Card>& furnitureCards, const std::vector<int>* placed);
};
