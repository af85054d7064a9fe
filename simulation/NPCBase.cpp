#include "simulation/NPCBase.h"

#include "simulation/Guest.h"
