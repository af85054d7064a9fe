/*
 * Lets an address into RunState only when it passes IsAllowedServerUrl; each setter returns false
 * for a refused one. After a refusal the two resource roots keep their old value, while setWebUrl
 * empties its own.
 */
#include "startup/globalData.h"

#include "core/Fun.h"
#include "engine/web/Url.h"
#include "startup/GPLocalizeMgr.h"

void globalData::ResetToDefaults() { RunState::Current().ResetAddresses(); }

bool globalData::IsAllowedServerUrl(std::string_view url) { return engine::Url::IsHttpsOrLoopback(url); }

bool globalData::setWebUrl(std::string_view url) {
    if (!IsAllowedServerUrl(url)) {
        Fun::LogError("globalData: refused game-server address (https or loopback only): " +
                      engine::Url::ForLog(url));
        // An empty webUrl means uploads are off, so a refusal also drops an address accepted
        // earlier.
        RunState::Current().webUrl.clear();
        return false;
    }
    RunState::Current().webUrl = std::string(url);
    return true;
}

bool globalData::setResUrl(std::string_view url, std::string_view lan_sys) {
    if (!IsAllowedServerUrl(url)) {
        Fun::LogError("globalData: refused resource root (https or loopback only): " +
                      engine::Url::ForLog(url));
        return false;
    }
    std::string root(url);
    root += "/";
    root += GPLocalizeMgr::GetLang();
    // With language "en", "en_android" adds "_android" and the root ends in "/en_android". The
    // length test also keeps substr from throwing on text shorter than two characters.
    if (lan_sys.size() > 2) root += lan_sys.substr(2);
    RunState::Current().nowResUrl = std::move(root);
    return true;
}

bool globalData::SetContentServerBase(std::string_view base) {
    std::string_view trimmed = base;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    // The caller names the option that was refused; one line for it is enough.
    if (!IsAllowedServerUrl(trimmed)) return false;
    // The slashes trimmed above would otherwise double up with the one that starts kResPath.
    RunState::Current().resUrl = std::string(trimmed) + std::string(kResPath);
    return true;
}
