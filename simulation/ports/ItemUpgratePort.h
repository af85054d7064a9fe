#pragma once

// The upgrade screen (upgrades/UIItemUpgrate).
class ItemUpgratePort {
public:
    virtual ~ItemUpgratePort() = default;

    // The upgrade lists drop the data of the restaurant being left.
    virtual void ClearPreSceneData() {}
};
