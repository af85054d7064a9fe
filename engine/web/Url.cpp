/*
 * Takes web addresses apart and answers what callers ask before trusting or printing one. Parse
 * checks the text from left to right, scheme, authority, host, then port, and gives up with
 * nullopt at the first part that breaks a rule. The loopback tests work on a bare host name, so
 * they serve both a parsed Url and plain text. ForLog and WithoutQueryOrUser don't call Parse:
 * they find the authority by searching alone, so they also handle text that Parse would refuse.
 */
#include "engine/web/Url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "engine/system/AsciiText.h"

namespace engine {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSchemeChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool IsHostChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_'; }

// Dotted decimal, four parts of at most three digits, each up to 255.
bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view part =
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Three digits at most keep value at 999 or below, so the sum can't overflow before the
        // test against 255.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

// The bytes of an IPv6 address without brackets; false when it is not one.
bool ParseIpv6(std::string_view text, in6_addr& out) {
    // 45 characters is the longest text form of an IPv6 address. The character test also refuses a
    // zone suffix such as "%eth0" and a NUL, which would end the C string below early.
    if (text.empty() || text.size() > 45) return false;
    for (char c : text) {
        if (!(IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.')) return false;
    }
    const std::string copy(text);
    return inet_pton(AF_INET6, copy.c_str(), &out) == 1;
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text) {
    // The cast keeps bytes from 0x80 up from comparing as negative numbers. They pass here and may
    // stand in the user part or the rest, but the host check refuses them.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\') return std::nullopt;
    }
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0 || !IsAlpha(text[0])) return std::nullopt;
    for (char c : text.substr(0, schemeEnd))
        if (!IsSchemeChar(c)) return std::nullopt;

    Url url;
    url.scheme_ = AsciiText::Lower(text.substr(0, schemeEnd));
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = text.find_first_of("/?#", authorityStart);
    std::string_view authority =
        text.substr(authorityStart,
                    authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    if (authorityEnd != std::string_view::npos) url.rest_ = std::string(text.substr(authorityEnd));

    // The last '@' splits, so "a@b@host" has the user "a@b" and the host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        url.hasUser_ = true;
        url.user_ = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }

    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // A bracketed address is handled apart because its own colons would look like a port
    // separator. "[::1]:80" gives the host "[::1]" and the port "80".
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            hasPort = true;
            port = after.substr(1);
        }
        host = host.substr(0, close + 1);
        in6_addr address{};
        if (!ParseIpv6(host.substr(1, host.size() - 2), address)) return std::nullopt;
    } else {
        // With more than one colon, as in "a:b:80", the host left over is "a:b", and its colon
        // then fails IsHostChar.
        if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
            hasPort = true;
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (host.empty()) return std::nullopt;
        for (char c : host)
            if (!IsHostChar(c)) return std::nullopt;
    }
    url.host_ = AsciiText::Lower(host);

    if (hasPort) {
        // A colon with nothing after it is refused. Five digits at most keep value within int
        // before the range test.
        if (port.empty() || port.size() > 5) return std::nullopt;
        int value = 0;
        for (char c : port) {
            if (!IsDigit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return std::nullopt;
        url.port_ = value;
    }
    return url;
}

bool Url::IsHttpsOrLoopback() const {
    if (hasUser_) return false;
    if (scheme_ == "https") return true;
    return scheme_ == "http" && IsLoopback();
}

bool Url::IsHttpsOrLoopback(std::string_view text) {
    const auto url = Parse(text);
    return url && url->IsHttpsOrLoopback();
}

bool Url::IsLoopbackHost(std::string_view host) {
    const std::string lower = AsciiText::Lower(host);
    if (lower == "localhost") return true;
    if (IsLoopbackIpv4(lower)) return true;
    std::string_view bare = lower;
    // The size test comes first because front() and back() need a text that isn't empty.
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    in6_addr address{};
    // Comparing bytes rather than text makes "0:0:0:0:0:0:0:1" equal to "::1".
    return ParseIpv6(bare, address) && std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
}

std::string Url::ForLog(std::string_view text) {
    const std::size_t schemeEnd = text.find("://");
    const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = text.find_first_of("/?#", authorityStart);
    const std::string_view authority =
        text.substr(authorityStart,
                    authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, authorityStart)) + "***" + std::string(text.substr(authorityStart + at));
}

std::string Url::WithoutQueryOrUser(std::string_view text) {
    const std::size_t schemeEnd = text.find("://");
    const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    // The query or fragment may hold an '@' or "://" of its own: cut them off first.
    const std::size_t queryStart = text.find_first_of("?#", authorityStart);
    // The search for the cut began at authorityStart, so kept is at least that long and the substr
    // calls below stay in range.
    const std::string_view kept = text.substr(0, queryStart);
    const std::size_t authorityEnd = kept.find('/', authorityStart);
    const std::string_view authority =
        kept.substr(authorityStart,
                    authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(kept);
    return std::string(kept.substr(0, authorityStart)) + std::string(kept.substr(authorityStart + at + 1));
}

}  // namespace engine
