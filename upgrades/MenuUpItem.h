#pragma once

#include "engine/object/Component.h"

// One entry of the menu panel (UIMenu)'s list. The panels' lists are never filled (upgrading
// happens on the upgrade screen), so an entry has no fields and does nothing.
class MenuUpItem : public engine::Component {};
