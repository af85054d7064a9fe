#pragma once

#include "simulation/PetBase.h"

// The cat: a pet as it is.
class CatAI : public PetBase {};
