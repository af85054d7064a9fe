/*
 * Keeps one-time flags as a list of keys in the player state, where a key's presence is the flag.
 */
#include "data/OnlyOnce.h"

#include <algorithm>

#include "data/UserData.h"

bool OnlyOnce::get(OnlyOnceKey key) {
    const UserData* user = UserData::inst().get();
    if (!user) return false;
    const auto& keys = user->OnlyOnceData();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void OnlyOnce::set(OnlyOnceKey key) {
    UserData* user = UserData::inst().get();
    // Asking get first keeps a key from being listed twice, which is why remove can stop after one
    // match.
    if (!user || get(key)) return;
    user->OnlyOnceData().push_back(key);
    user->SetNeedsave(true);
}

void OnlyOnce::remove(OnlyOnceKey key) {
    UserData* user = UserData::inst().get();
    if (!user) return;
    auto& keys = user->OnlyOnceData();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) return;
    keys.erase(it);
    user->SetNeedsave(true);
}
