#pragma once

#include <string>

#include "upgrades/EUpgratePageType.h"

// One tab of the upgrade screen: the page it shows and its icon ("CardIcon/Table/" + iconUrl).
class TableItemData {
public:
    EUpgratePageType bindPageType = EUpgratePageType::None;
    std::string iconUrl;
};
