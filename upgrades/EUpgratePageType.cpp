/*
 * Turns a page type into its English name; a value outside the enum also gives "None".
 */
#include "upgrades/EUpgratePageType.h"

const char* EUpgratePageTypeName(EUpgratePageType type) {
    switch (type) {
        case EUpgratePageType::Furniture: return "Furniture";
        case EUpgratePageType::Food: return "Food";
        case EUpgratePageType::Npc: return "Npc";
        case EUpgratePageType::None: break;
    }
    return "None";
}
