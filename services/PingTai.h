/*
 * Fixed platform names, usable without an instance; the first two are lower case and the rest
 * start with a capital, which matters when comparing.
 */
#pragma once

// The social platforms by name.
class PingTai {
public:
    static constexpr const char* qq = "qq";
    static constexpr const char* weixin = "weixin";
    static constexpr const char* Apple = "Apple";
    static constexpr const char* Google = "Google";
    static constexpr const char* Douyin = "Douyin";
    static constexpr const char* WhatsApp = "WhatsApp";
    static constexpr const char* Instagram = "Instagram";
    static constexpr const char* Facebook = "Facebook";
};
