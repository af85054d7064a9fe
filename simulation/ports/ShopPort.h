#pragma once

// The shop (UIShop, to come). Without one it counts as hidden.
class ShopPort {
public:
    virtual ~ShopPort() = default;

    virtual bool Active() const { return false; }
};
