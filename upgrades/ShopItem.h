#pragma once

#include "engine/object/Component.h"

// One entry of the shop panel (UIShop)'s list. The panels' lists are never filled (upgrading
// happens on the upgrade screen), so an entry has no fields and does nothing.
class ShopItem : public engine::Component {};
