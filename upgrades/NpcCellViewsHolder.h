#pragma once

#include "data/SceneCard.h"
#include "upgrades/NpcItemOSA.h"
#include "upgrades/UpgradeCellHolder.h"

// The npc grid's cell holder: the cell's NpcItemOSA, found on the cell's root when the
// holder is made (the grid calls its ItemInit then).
class NpcCellViewsHolder : public UpgradeCellHolder<NpcItemOSA> {
public:
    NpcItemOSA* npcItem() const { return cell.Get(); }
    // Shows a card in the cell; nothing calls it (the grid binds its cells by index).
    void RefreshData(const Card& data);
};
