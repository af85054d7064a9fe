/*
 * Spends a key to unlock a restaurant, with all checks made before the first change so that a
 * refusal leaves the player state untouched. RunState's table decides which names are valid,
 * GameData holds the keys and the unlocked list, and UserData writes the result.
 */
#include "data/SceneKeyUnlock.h"

#include <algorithm>

#include "core/Fun.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"

SceneKeyUnlock::Result SceneKeyUnlock::Unlock(const std::string& sceneName) {
    GameData* data = GameData::Instance();
    if (!data || !data->_unlockSceneList) return Result::Refused;
    const RunState* tables = RunState::Tables();
    if (sceneName.empty() || !tables || !tables->sceneDataDic.get(sceneName)) {
        Fun::LogError("SceneKeyUnlock: \"" + sceneName + "\" is no restaurant of the table; no key spent");
        return Result::Refused;
    }
    const auto& unlocked = *data->_unlockSceneList;
    if (std::find(unlocked.begin(), unlocked.end(), sceneName) != unlocked.end()) {
        Fun::LogWarning("SceneKeyUnlock: \"" + sceneName + "\" is unlocked already; no key spent");
        return Result::Refused;
    }
    // Tested last: an already unlocked restaurant gives Refused even with 0 keys.
    if (data->_keyCount < 1) return Result::NoKey;
    data->RefreshSceneKey(-1);
    data->SaveNewScene(sceneName);
    // One write for both.
    if (UserData::inst()) {
        UserData::inst()->SetNeedsave(true);
        // A failed write is only logged: key and list have already changed in memory, so the
        // result stays Unlocked.
        if (!UserData::saveuserData("update"))
            Fun::LogError("SceneKeyUnlock: the player state was not written; it is tried again at the next save");
    }
    return Result::Unlocked;
}
