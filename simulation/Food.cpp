/*
 * Ties a dish object to its dish type and guest, keeps the home pose of its cup, and returns the
 * object to the pool. Awake and Init both try to record the cup's pose, and the first of them to
 * find a cup settles it. InterObjBack depends on that record and does nothing until it exists. At
 * static initialisation the dish names and the two content fields are registered as well.
 */
#include "simulation/Food.h"

#include "core/ObjectPool.h"
#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/Guest.h"

namespace {
// Content names the dish of a template.
const bool named = engine::EnumNames<EFoodType>::Set({
    {"None", EFoodType::None},
    {"Insalata", EFoodType::Insalata},
    {"EggBacon", EFoodType::EggBacon},
    {"Cutlet", EFoodType::Cutlet},
    {"Skewers", EFoodType::Skewers},
    {"Calzone", EFoodType::Calzone},
    {"Roast", EFoodType::Roast},
    {"Steak", EFoodType::Steak},
    {"coffee_1", EFoodType::coffee_1},
    {"coffee_2", EFoodType::coffee_2},
    {"coffee_3", EFoodType::coffee_3},
    {"coffee_4", EFoodType::coffee_4},
    {"coffee_5", EFoodType::coffee_5},
    {"coffee_6", EFoodType::coffee_6},
    {"coffee_7", EFoodType::coffee_7},
    {"coffee_8", EFoodType::coffee_8},
    {"seafood1", EFoodType::seafood1},
    {"seafood2", EFoodType::seafood2},
    {"seafood3", EFoodType::seafood3},
    {"seafood4", EFoodType::seafood4},
    {"seafood5", EFoodType::seafood5},
    {"seafood6", EFoodType::seafood6},
    {"seafood7", EFoodType::seafood7},
    {"sweetfood1", EFoodType::sweetfood1},
    {"sweetfood2", EFoodType::sweetfood2},
    {"sweetfood3", EFoodType::sweetfood3},
    {"sweetfood4", EFoodType::sweetfood4},
    {"sweetfood5", EFoodType::sweetfood5},
    {"sweetfood6", EFoodType::sweetfood6},
    {"sweetfood7", EFoodType::sweetfood7},
    {"sweetfood8", EFoodType::sweetfood8},
    {"sweetfood9", EFoodType::sweetfood9},
    {"sweetfood10", EFoodType::sweetfood10},
    {"japanese_1", EFoodType::japanese_1},
    {"japanese_2", EFoodType::japanese_2},
    {"japanese_3", EFoodType::japanese_3},
    {"japanese_4", EFoodType::japanese_4},
    {"japanese_5", EFoodType::japanese_5},
    {"japanese_6", EFoodType::japanese_6},
    {"japanese_7", EFoodType::japanese_7},
    {"japanese_8", EFoodType::japanese_8},
    {"japanese_9", EFoodType::japanese_9},
    {"japanese_10", EFoodType::japanese_10},
    {"japanese_11", EFoodType::japanese_11},
    {"japanese_12", EFoodType::japanese_12},
});
// The guest, the default scale and the recorded pose are left out because they are run-time state,
// filled in by Awake and Init.
const bool registered = engine::TypeRegistry::Register<Food>("Food")
                            .Field("_foodType", &Food::_foodType)
                            .Field("_interObj", &Food::_interObj)
                            .Done();
}  // namespace

void Food::Awake() {
    _defaultScale = transform()->localScale();
    RecordCupPose();
}

void Food::Init(EFoodType food, Guest* guest) {
    _foodType = food;
    _guest = guest;
    RecordCupPose();
}

void Food::RecordCupPose() {
    // The flag is set only when a cup is found, so a call without one leaves the record open for a
    // later Init. Once set, it keeps a reused dish from recording a cup that has been moved.
    if (engine::SceneObject* cup = _interObj.Get(); cup && !_isGetInitPos) {
        _isGetInitPos = true;
        _interObjPos = cup->transform()->localPosition();
        _interObjEuler = cup->transform()->localEulerAngles();
    }
}

void Food::InterObjBack() {
    engine::SceneObject* cup = _interObj.Get();
    // Without a record the pose fields are still zero, and GetChild(0) needs at least one child.
    if (!cup || !_isGetInitPos || gameObject()->childCount() == 0) return;
    cup->transform()->SetParent(gameObject()->GetChild(0)->transform(), false);
    cup->transform()->SetLocalPosition(_interObjPos);
    cup->transform()->SetLocalEulerAngles(_interObjEuler);
}

void Food::Recycle() {
    // The link is cut first, so a dish lying in the pool no longer refers to the guest it served.
    _guest.Reset();
    ObjectPool::Instance()->PutIn(gameObject());
}
