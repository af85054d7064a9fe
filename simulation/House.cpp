/*
 * Matches the objects under the Level child to furniture cards by name, gives each match a
 * FurnitureTarget and unlocks those already placed. The overload without arguments supplies the
 * current cards and the ids stored under this object's name. Slots must exist before the placed
 * ids are applied, as these are looked up in _furnitureList.
 */
#include "simulation/House.h"

#include "core/Fun.h"
#include "core/Util.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/FurnitureTarget.h"

namespace {
const bool registered = engine::TypeRegistry::Register<House>("House").Done();
}

void House::HouseInit() {
    const std::vector<Card> cards = Common::GetSceneFurList();
    const std::vector<int>* placed = nullptr;
    if (GameData* data = GameData::Instance()) placed = data->_unlockFurnitureDic->get(gameObject()->name());
    HouseInit(cards, placed);
}

void House::HouseInit(const std::vector<Card>& furnitureCards, const std::vector<int>* placed) {
    _buildDic.clear();
    _furnitureList.clear();
    _furnitureDic.clear();
    for (const Card& card : furnitureCards)
        if (!_buildDic.contains(card.name)) _buildDic[card.name] = card;

    engine::SceneObject* level = gameObject()->FindChild("Level");
    for (engine::Transform* child : Util::GetFirstChild(level ? level->transform() : nullptr)) {
        engine::SceneObject* slotObject = child->gameObject();
        // Hidden before the card lookup, so a child without a matching card is hidden too.
        slotObject->SetActive(false);
        const Card* card = _buildDic.get(slotObject->name());
        if (!card || slotObject->GetComponent<FurnitureTarget>()) {
            Fun::LogError(std::string(kUnmatched) + slotObject->name());
            continue;
        }
        FurnitureTarget* slot = slotObject->AddComponent<FurnitureTarget>();
        slot->Init(*card);
        _furnitureList.emplace_back(slot);
        // With a repeated id the map keeps the first slot, while _furnitureList holds both.
        _furnitureDic.try_emplace(slot->_id, slot);
    }
    if (!placed) return;
    for (int id : *placed) {
        // The first slot with the id is unlocked; an id without a slot is passed over.
        for (const auto& handle : _furnitureList) {
            FurnitureTarget* slot = handle.Get();
            if (slot && slot->_id == id) {
                slot->Unlock();
                break;
            }
        }
    }
}
