#pragma once

// The upgrade screen's pages; a tab's index is its page type - 1.
enum class EUpgratePageType { None = 0, Furniture = 1, Food = 2, Npc = 3 };

const char* EUpgratePageTypeName(EUpgratePageType type);
