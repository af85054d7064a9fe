#pragma once

#include "engine/object/Handle.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/UpgratePageItemViewsHolder.h"

// The food page of the upgrade screen: the grid found on the page's root.
class FoodItemViewsHolder : public UpgratePageItemViewsHolder {
public:
    engine::Handle<FoodOSA> foodOSA;

    // Nothing calls it; the carousel sets the kind when it makes the page.
    void SetPageType() { pageType = EUpgratePageType::Food; }
};
