/*
 * Creates the shared hooks on first use and gives empty text while unbound.
 */
#include "upgrades/UpgradeHooks.h"

UpgradeHooks& UpgradeHooks::Get() {
    static UpgradeHooks hooks;
    return hooks;
}

std::string UpgradeHooks::Text(int key) {
    const UpgradeHooks& hooks = Get();
    return hooks.text ? hooks.text(key) : std::string();
}
