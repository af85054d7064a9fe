#pragma once

#include "engine/object/Handle.h"
#include "upgrades/NpcOSA.h"
#include "upgrades/UpgratePageItemViewsHolder.h"

// The npc page of the upgrade screen: the grid found on the page's root.
class NpcItemViewsHolder : public UpgratePageItemViewsHolder {
public:
    engine::Handle<NpcOSA> npcOSA;

    // Nothing calls it; the carousel sets the kind when it makes the page.
    void SetPageType() { pageType = EUpgratePageType::Npc; }
};
