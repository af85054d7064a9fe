#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A web address taken apart as "scheme://[user@]host[:port][/path?query#fragment]". Parsing is
// strict so that what we check is what libcurl connects to: no white space, control characters
// or backslashes anywhere; a host of letters, digits, '-', '.' and '_', or a bracketed IPv6
// address; a port of digits from 1 to 65535. Scheme and host are lower-cased.
class Url {
public:
    static std::optional<Url> Parse(std::string_view text);

    const std::string& scheme() const { return scheme_; }
    // The part before '@', as written; hasUser() also covers an empty one ("https://@host").
    bool hasUser() const { return hasUser_; }
    const std::string& user() const { return user_; }
    // An IPv6 address keeps its brackets: "[::1]".
    const std::string& host() const { return host_; }
    // 0 when the address names none.
    int port() const { return port_; }
    // Path, query and fragment as written ("" or starting with '/', '?' or '#').
    const std::string& rest() const { return rest_; }

    bool IsLoopback() const { return IsLoopbackHost(host_); }
    // The one rule for addresses that get the account or the game's content: https, or http to
    // this machine, and never with a user part ("https://user@evil.example/" reads like
    // "user" to a person but goes to evil.example).
    bool IsHttpsOrLoopback() const;
    // Parse and the test above; false for anything that does not parse.
    static bool IsHttpsOrLoopback(std::string_view text);

    // "localhost", 127.0.0.0/8 in dotted form, or ::1 (bracketed or not). Not a name that
    // merely starts like one: "127.0.0.1.evil.example" is not loopback.
    static bool IsLoopbackHost(std::string_view host);

    // The text for a log line: a user part (which may hold a password) becomes "***". Works on
    // any text, parsed or not.
    static std::string ForLog(std::string_view text);
    // The text for a warning about a request: without its user part, query and fragment, which
    // carry passwords, tokens and whatever a caller put in ("https://host/eid/check?idcard=..."
    // becomes "https://host/eid/check"). Works on any text, parsed or not.
    static std::string WithoutQueryOrUser(std::string_view text);

private:
    std::string scheme_;
    bool hasUser_ = false;
    std::string user_;
    std::string host_;
    int port_ = 0;
    std::string rest_;
};

}  // namespace engine
