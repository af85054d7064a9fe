#pragma once

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"

// The restaurant's dish catalogue. Here only the base price the income formula reads.
class FoodController : public LMonoSingleton<FoodController> {
public:
    // The integer in the first field of income of the current restaurant's row named after the
    // dish; 0 when the restaurant has no such row.
    int GetFoodPrice(EFoodType food) const;
};
