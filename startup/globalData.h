#pragma once

#include <string>
#include <string_view>

#include "data/RunState.h"

// The build's fixed values and switches, and the rules of the addresses. The addresses themselves
// (the content server's resource root, the current resource root, the game server's base and
// request paths) live in the run's RunState, below the layers that read them.
class globalData {
public:
    static constexpr std::string_view clientVer = "1.1.1";
    // Lowest "ver" of a saved configuration copy that is accepted.
    static constexpr int allowMinVerGameJson = 1;
    static constexpr bool editorIsLocalRes = false;
    static constexpr bool uimainTest = true;
    static constexpr bool adShow = true;
    static constexpr int HourNight = 0;
    static constexpr std::string_view GameName = "";

    // Built-in base of the resource root: the content server's address + "/Corvanthelume/res".
    static const std::string& defaultResUrl() { return RunState::Current().resUrl; }
    // The current resource root; empty until setResUrl.
    static const std::string& resUrl() { return RunState::Current().nowResUrl; }
    // Base of the game server's upload requests: only what the configuration names. Without a
    // usable one uploads are off; there is no built-in address to fall back to.
    static const std::string& webUrl() { return RunState::Current().webUrl; }
    // Refused (error log, old value kept) unless the address is allowed by IsAllowedServerUrl.
    static bool setWebUrl(std::string_view url);
    // The current root = url + "/" + "en" + lan_sys without its first two characters ("en_android" ->
    // url + "/en_android"). The configuration can point this anywhere, so only https addresses
    // and loopback ones (the local content server) are taken; others are refused with an error
    // log and the root stays as it was.
    static bool setResUrl(std::string_view url, std::string_view lan_sys);

    // The platform part of the default "lan_sys".
    static std::string ResForder() { return "android"; }
    // Not an intranet build: downloads are saved to the local cache.
    static bool IsLocal() { return false; }
    static std::string Policyurl() { return {}; }
    static std::string PolicySummaryUrl() { return {}; }
    static std::string ChildPrivacyUrl() { return {}; }
    static std::string ApplicationPermissionUrl() { return {}; }
    static std::string ThirdPartyUrl() { return {}; }
    static std::string Termurl() { return {}; }

    // https with a host, or http to a loopback host (127.x.x.x, localhost, [::1]). No user
    // part, no white space or control characters, no backslash (engine::Url::IsHttpsOrLoopback).
    static bool IsAllowedServerUrl(std::string_view url);

    // The content server's scheme, host and port: the build setting, or the command line's
    // override. Sets _resUrl to base + "/Corvanthelume/res"; refused like setResUrl, but
    // without a log line (the caller reports it).
    static bool SetContentServerBase(std::string_view base);
    // The build's addresses again, the current root cleared (RunState::ResetAddresses).
    static void ResetToDefaults();

    static constexpr std::string_view kResPath = "/Corvanthelume/res";
};
