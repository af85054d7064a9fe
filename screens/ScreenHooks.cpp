/*
 * Builds the one shared hook table on the first Get and tests the text hook before the call, since
 * calling an empty std::function throws.
 */
#include "screens/ScreenHooks.h"

ScreenHooks& ScreenHooks::Get() {
    static ScreenHooks hooks;
    return hooks;
}

std::string ScreenHooks::Text(int key) {
    const ScreenHooks& hooks = Get();
    return hooks.text ? hooks.text(key) : std::string();
}
