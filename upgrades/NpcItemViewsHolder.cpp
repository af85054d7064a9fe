#include "upgrades/NpcItemViewsHolder.h"
