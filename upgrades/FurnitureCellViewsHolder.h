#pragma once

#include "data/SceneCard.h"
#include "upgrades/FurnitureItemOSA.h"
#include "upgrades/UpgradeCellHolder.h"

// The furniture grid's cell holder: the cell's FurnitureItemOSA, found on the cell's root when the
// holder is made (the grid calls its ItemInit then).
class FurnitureCellViewsHolder : public UpgradeCellHolder<FurnitureItemOSA> {
public:
    FurnitureItemOSA* furItem() const { return cell.Get(); }
    // Shows a card in the cell; nothing calls it (the grid binds its cells by index).
    void RefreshData(const Card& data);
};
