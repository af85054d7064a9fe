#include "upgrades/FoodItemViewsHolder.h"
