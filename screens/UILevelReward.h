#pragma once

#include "core/BaseUI.h"

// The level reward shown after the level-up hint; what it shows and how it closes is its content.
class UILevelReward : public BaseUI {};
