/*
 * Passes a card on to the holder's cell, if it has one.
 */
#include "upgrades/FoodCellViewsHolder.h"

void FoodCellViewsHolder::RefreshData(const Card& data) {
    if (FoodItemOSA* item = foodItem()) item->RefreshUI(data);
}
