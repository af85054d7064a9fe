/*
 * Hands a card to the cell's NpcItemOSA, if there is one.
 */
#include "upgrades/NpcCellViewsHolder.h"

void NpcCellViewsHolder::RefreshData(const Card& data) {
    if (NpcItemOSA* item = npcItem()) item->RefreshUI(data);
}
