#pragma once

#include "upgrades/EUpgratePageType.h"

// One page of the upgrade screen's carousel.
class PageItemData {
public:
    EUpgratePageType pageType = EUpgratePageType::None;
};
