#include "upgrades/UpgratePageItemViewsHolder.h"
