#include "startup/globalData.h"

#include <cctype>

#include "core/Fun.h"
#include "startup/GPLocalizeMgr.h"

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsLoopbackIPv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = host.find('.', start);
        const std::size_t length = end == std::string_view::npos ? std::string_view::npos : end - start;
        std::string_view part = host.substr(start, length);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts == 4;
}

}  // namespace

void globalData::ResetToDefaults() {
    _resUrl = RESTAURANT_CONTENT_SERVER "/Corvanthelume/res";
    _webUrl = RESTAURANT_GAME_SERVER_URL;
    _nowResUrl.clear();
}

bool globalData::IsAllowedServerUrl(std::string_view url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\') return false;
    }
    const std::string lower = Lower(url);
    bool https = false;
    std::size_t rest = 0;
    if (lower.starts_with("https://")) {
        https = true;
        rest = 8;
    } else if (lower.starts_with("http://")) {
        rest = 7;
    } else {
        return false;
    }
    const std::size_t authorityEnd = lower.find_first_of("/?#", rest);
    const std::size_t authorityLength = authorityEnd == std::string::npos ? std::string::npos : authorityEnd - rest;
    const std::string_view authority = std::string_view(lower).substr(rest, authorityLength);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    std::string_view port;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (!port.empty()) {
        if (port.front() != ':' || port.size() < 2 || port.size() > 6) return false;
        for (char c : port.substr(1))
            if (c < '0' || c > '9') return false;
    }
    if (host.empty()) return false;
    if (https) return true;
    return host == "localhost" || host == "[::1]" || IsLoopbackIPv4(host);
}

bool globalData::setWebUrl(std::string_view url) {
    if (!IsAllowedServerUrl(url)) {
        Fun::LogError("globalData: refused game-server address (https or loopback only): " + std::string(url));
        return false;
    }
    _webUrl = std::string(url);
    return true;
}

bool globalData::setResUrl(std::string_view url, std::string_view lan_sys) {
    if (!IsAllowedServerUrl(url)) {
        Fun::LogError("globalData: refused resource root (https or loopback only): " + std::string(url));
        return false;
    }
    std::string root(url);
    root += "/";
    root += GPLocalizeMgr::GetLang();
    if (lan_sys.size() > 2) root += lan_sys.substr(2);
    _nowResUrl = std::move(root);
    return true;
}

bool globalData::SetContentServerBase(std::string_view base) {
    std::string_view trimmed = base;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    // The caller names the option that was refused; one line for it is enough.
    if (!IsAllowedServerUrl(trimmed)) return false;
    _resUrl = std::string(trimmed) + std::string(kResPath);
    return true;
}
