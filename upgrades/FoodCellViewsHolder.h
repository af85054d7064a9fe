#pragma once

#include "data/SceneCard.h"
#include "upgrades/FoodItemOSA.h"
#include "upgrades/UpgradeCellHolder.h"

// The food grid's cell holder: the cell's FoodItemOSA, found on the cell's root when the
// holder is made (the grid calls its ItemInit then).
class FoodCellViewsHolder : public UpgradeCellHolder<FoodItemOSA> {
public:
    FoodItemOSA* foodItem() const { return cell.Get(); }
    // Shows a card in the cell; nothing calls it (the grid binds its cells by index).
    void RefreshData(const Card& data);
};
