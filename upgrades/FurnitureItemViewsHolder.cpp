#include "upgrades/FurnitureItemViewsHolder.h"
