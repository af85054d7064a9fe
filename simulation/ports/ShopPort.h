#pragma once

// The shop (upgrades/UIShop). Without one it counts as hidden.
class ShopPort {
public:
    virtual ~ShopPort() = default;

    virtual bool Active() const { return false; }
};
