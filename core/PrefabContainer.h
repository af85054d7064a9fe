#pragma once

#include <string_view>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/SerializedDictionary.h"

// Keys of the object templates. A dish's key is named "Food_" + the dish's name; the numbers
// are not in dish order, so code reaches a dish's template by name (PrefabContainer::TryParse).
enum class EPrefabType : int {
    None = 0,
    EBox = 1,
    Guest_Man = 2,
    Guest_Woman = 3,
    Food_Insalata = 4,
    Food_EggBacon = 5,
    Food_Cutlet = 6,
    Food_Skewers = 7,
    Food_Calzone = 8,
    Food_Roast = 9,
    Food_Steak = 10,
    Money = 11,
    MoneyEffect = 12,
    InteractHint = 13,
    Chef = 14,
    Cashier = 15,
    Waiter = 16,
    Food_coffee_1 = 17,
    Food_coffee_2 = 18,
    Food_coffee_3 = 19,
    Food_coffee_4 = 20,
    Food_coffee_5 = 21,
    Food_coffee_6 = 22,
    Food_coffee_7 = 23,
    Pet_Cat_1 = 24,
    MoneyHeap = 25,
    Cat = 26,
    Coupon = 27,
    Food_seafood1 = 28,
    Food_seafood2 = 29,
    Food_seafood3 = 30,
    Food_seafood4 = 31,
    Food_seafood5 = 32,
    Food_seafood6 = 33,
    Food_seafood7 = 34,
    Food_sweetfood1 = 35,
    Food_sweetfood2 = 36,
    Food_sweetfood3 = 37,
    Food_sweetfood4 = 38,
    Food_sweetfood5 = 39,
    Food_sweetfood6 = 40,
    Food_sweetfood7 = 41,
    Food_sweetfood8 = 42,
    DiamondEffect = 43,
    Food_coffee_8 = 44,
    Food_sweetfood9 = 45,
    Food_sweetfood10 = 46,
    Food_japanese_1 = 47,
    Food_japanese_2 = 48,
    Food_japanese_3 = 49,
    Food_japanese_4 = 50,
    Food_japanese_5 = 51,
    Food_japanese_6 = 52,
    Food_japanese_7 = 53,
    Food_japanese_8 = 54,
    Food_japanese_9 = 55,
    Food_japanese_10 = 56,
    Food_japanese_11 = 57,
    Food_japanese_12 = 58,
};

// Templates by key, kept by the scene as parallel key and value lists.
using EnumGameObjectDictionary = engine::SerializedDictionary<EPrefabType, engine::Handle<engine::SceneObject>>;

// The object templates of the restaurant scenes, by key, as the scene editor registered them.
// The code never adds one.
class PrefabContainer : public LMonoSingleton<PrefabContainer> {
public:
    EnumGameObjectDictionary _prefabDic;

    // The template registered under the key; null, with an error, when there is none.
    engine::SceneObject* GetPrefab(EPrefabType key) const;

    // The key of that name ("Food_Steak"); false when no key has it.
    static bool TryParse(std::string_view name, EPrefabType& key);
    // The key's name; "" for a number that is no key.
    static std::string_view NameOf(EPrefabType key);
};
