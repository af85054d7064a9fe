#pragma once

#include <string>
#include <string_view>

// Build settings; the command line can override the content server (SetContentServerBase).
#ifndef RESTAURANT_CONTENT_SERVER
#define RESTAURANT_CONTENT_SERVER "http://127.0.0.1:8080"
#endif

// The build's fixed values: version, switches, the built-in content-server and game-server
// addresses, the game server's request paths, and the current resource root.
class globalData {
public:
    static inline std::string clientVer = "1.1.1";
    // Lowest "ver" of a saved configuration copy that is accepted.
    static inline int allowMinVerGameJson = 1;
    static inline bool editorIsLocalRes = false;
    static inline bool uimainTest = true;
    static inline bool adShow = true;
    // Built-in base of the resource root: the content server's address + "/Corvanthelume/res".
    static inline std::string _resUrl = RESTAURANT_CONTENT_SERVER "/Corvanthelume/res";
    // Base of the game server's upload requests: only what the configuration names. Without a
    // usable one uploads are off; there is no built-in address to fall back to.
    static inline std::string _webUrl;
    static inline int HourNight = 0;
    static inline std::string webLogin = "/api/wechat";
    static inline std::string webSaveSvg = "/user/data";
    static inline std::string webGameDB = "/api/db";
    static inline std::string GameName;
    // The current resource root; empty until setResUrl.
    static inline std::string _nowResUrl;

    static const std::string& defaultResUrl() { return _resUrl; }
    static const std::string& resUrl() { return _nowResUrl; }
    static const std::string& webUrl() { return _webUrl; }
    // Refused (error log, old value kept) unless the address is allowed by IsAllowedServerUrl.
    static bool setWebUrl(std::string_view url);
    // _nowResUrl = url + "/" + "en" + lan_sys without its first two characters ("en_android" ->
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
    // The build's addresses again, the current root cleared (tests).
    static void ResetToDefaults();

    static constexpr std::string_view kResPath = "/Corvanthelume/res";
};
