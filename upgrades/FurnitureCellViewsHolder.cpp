/*
 * Passes a card on to the holder's cell, if it has one.
 */
#include "upgrades/FurnitureCellViewsHolder.h"

void FurnitureCellViewsHolder::RefreshData(const Card& data) {
    if (FurnitureItemOSA* item = furItem()) item->RefreshUI(data);
}
