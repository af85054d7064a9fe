/*
 * Ties the template keys to their names and looks up the scene's templates by key. Two
 * namespace-scope constants work through their initialisers, during static initialisation: one
 * fills the name table of the enum, the other registers the component with its dictionary field. A
 * caller that holds a name turns it into a key with TryParse and passes that to GetPrefab, which
 * reads the dictionary and uses NameOf to make a failed lookup readable in the log.
 */
#include "core/PrefabContainer.h"

#include <string>

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

// Content may name keys as well as number them.
const bool named = engine::EnumNames<EPrefabType>::Set({
    {"None", EPrefabType::None},
    {"EBox", EPrefabType::EBox},
    {"Guest_Man", EPrefabType::Guest_Man},
    {"Guest_Woman", EPrefabType::Guest_Woman},
    {"Food_Insalata", EPrefabType::Food_Insalata},
    {"Food_EggBacon", EPrefabType::Food_EggBacon},
    {"Food_Cutlet", EPrefabType::Food_Cutlet},
    {"Food_Skewers", EPrefabType::Food_Skewers},
    {"Food_Calzone", EPrefabType::Food_Calzone},
    {"Food_Roast", EPrefabType::Food_Roast},
    {"Food_Steak", EPrefabType::Food_Steak},
    {"Money", EPrefabType::Money},
    {"MoneyEffect", EPrefabType::MoneyEffect},
    {"InteractHint", EPrefabType::InteractHint},
    {"Chef", EPrefabType::Chef},
    {"Cashier", EPrefabType::Cashier},
    {"Waiter", EPrefabType::Waiter},
    {"Food_coffee_1", EPrefabType::Food_coffee_1},
    {"Food_coffee_2", EPrefabType::Food_coffee_2},
    {"Food_coffee_3", EPrefabType::Food_coffee_3},
    {"Food_coffee_4", EPrefabType::Food_coffee_4},
    {"Food_coffee_5", EPrefabType::Food_coffee_5},
    {"Food_coffee_6", EPrefabType::Food_coffee_6},
    {"Food_coffee_7", EPrefabType::Food_coffee_7},
    {"Pet_Cat_1", EPrefabType::Pet_Cat_1},
    {"MoneyHeap", EPrefabType::MoneyHeap},
    {"Cat", EPrefabType::Cat},
    {"Coupon", EPrefabType::Coupon},
    {"Food_seafood1", EPrefabType::Food_seafood1},
    {"Food_seafood2", EPrefabType::Food_seafood2},
    {"Food_seafood3", EPrefabType::Food_seafood3},
    {"Food_seafood4", EPrefabType::Food_seafood4},
    {"Food_seafood5", EPrefabType::Food_seafood5},
    {"Food_seafood6", EPrefabType::Food_seafood6},
    {"Food_seafood7", EPrefabType::Food_seafood7},
    {"Food_sweetfood1", EPrefabType::Food_sweetfood1},
    {"Food_sweetfood2", EPrefabType::Food_sweetfood2},
    {"Food_sweetfood3", EPrefabType::Food_sweetfood3},
    {"Food_sweetfood4", EPrefabType::Food_sweetfood4},
    {"Food_sweetfood5", EPrefabType::Food_sweetfood5},
    {"Food_sweetfood6", EPrefabType::Food_sweetfood6},
    {"Food_sweetfood7", EPrefabType::Food_sweetfood7},
    {"Food_sweetfood8", EPrefabType::Food_sweetfood8},
    {"DiamondEffect", EPrefabType::DiamondEffect},
    {"Food_coffee_8", EPrefabType::Food_coffee_8},
    {"Food_sweetfood9", EPrefabType::Food_sweetfood9},
    {"Food_sweetfood10", EPrefabType::Food_sweetfood10},
    {"Food_japanese_1", EPrefabType::Food_japanese_1},
    {"Food_japanese_2", EPrefabType::Food_japanese_2},
    {"Food_japanese_3", EPrefabType::Food_japanese_3},
    {"Food_japanese_4", EPrefabType::Food_japanese_4},
    {"Food_japanese_5", EPrefabType::Food_japanese_5},
    {"Food_japanese_6", EPrefabType::Food_japanese_6},
    {"Food_japanese_7", EPrefabType::Food_japanese_7},
    {"Food_japanese_8", EPrefabType::Food_japanese_8},
    {"Food_japanese_9", EPrefabType::Food_japanese_9},
    {"Food_japanese_10", EPrefabType::Food_japanese_10},
    {"Food_japanese_11", EPrefabType::Food_japanese_11},
    {"Food_japanese_12", EPrefabType::Food_japanese_12},
});

// Evaluated for its side effect. The two strings are plain text to the compiler, so renaming the
// class or the member leaves them unchanged.
const bool registered = engine::TypeRegistry::Register<PrefabContainer>("PrefabContainer")
                            .Field("_prefabDic", &PrefabContainer::_prefabDic)
                            .Done();

}  // namespace

// A missing entry and an entry without an object end the same way, so callers must test the result
// for null.
engine::SceneObject* PrefabContainer::GetPrefab(EPrefabType key) const {
    // Find gives a pointer to the stored handle, so two things must hold: the key is present and
    // its handle yields an object. Testing only the first would return a null template with no
    // message.
    if (const auto* prefab = _prefabDic.Find(key); prefab && prefab->Get()) return prefab->Get();
    // The number is logged beside the name because the name is empty for a value outside the
    // table: Food_Steak gives "10 Food_Steak", while 99 gives the number alone.
    engine::Log::Error("PrefabContainer: no template for key " + std::to_string(static_cast<int>(key)) + " " +
                       std::string(NameOf(key)));
    return nullptr;
}

// Test the result before using key; only true means that a key was found.
bool PrefabContainer::TryParse(std::string_view name, EPrefabType& key) {
    return engine::EnumNames<EPrefabType>::Parse(name, key);
}

// The view points into the table's own string instead of a copy, so it is valid only as long as
// that string is.
std::string_view PrefabContainer::NameOf(EPrefabType key) {
    const std::string* name = engine::EnumNames<EPrefabType>::NameOf(key);
    // An unknown key comes back as a null pointer, which must not be dereferenced.
    return name ? std::string_view(*name) : std::string_view();
}
