#pragma once

#include "engine/object/Handle.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/UpgratePageItemViewsHolder.h"

// The furniture page of the upgrade screen: the grid found on the page's root.
class FurnitureItemViewsHolder : public UpgratePageItemViewsHolder {
public:
    engine::Handle<FurnitureOSA> furnitureOSA;

    // Nothing calls it; the carousel sets the kind when it makes the page.
    void SetPageType() { pageType = EUpgratePageType::Furniture; }
};
