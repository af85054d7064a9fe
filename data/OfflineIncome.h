#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/DateTime.h"

class configJson;

// Offline income: what a restaurant earns while the player is away, and the two actions that
// credit it. The rule (docs/offline-income.md):
// - A restaurant's rate is one of each of its unlocked dishes sold per minute at its base price
//   plus the dish's upgrade (no buffs): it needs no loaded scene, so every restaurant has one.
// - A restaurant's level is its number of drawn cards (the level index the game keeps is always 0,
//   so the configuration's minimum level would never be reached by it).
// - At login the time away, from the stored last-played time to now on the device clock, earns the
//   current restaurant's rate times the whole minutes, capped at the maximum; below the minimum,
//   below the level or with a clock that went back it earns nothing.
// - While one restaurant is played, each other unlocked restaurant of the level earns one minute of
//   its rate for every `sceneOLCalGap` seconds, at most `sceneOLMaxMinute` minutes per stretch;
//   that money waits in the gold pig.
class OfflineIncome {
public:
    struct Limits {
        int minMinute = 15;
        int maxMinute = 180;
        int minLevel = 2;
        // Seconds of play per minute the other restaurants earn, and their cap in minutes.
        int calGapSeconds = 15;
        int sceneMaxMinute = 10;
        static Limits From(const configJson& config);
    };
    // What the time away earned: the money and the minutes paid for.
    struct Claim {
        int money = 0;
        int minutes = 0;
    };

    // ---- The rule ----
    // Whole minutes from `from` to `to`; 0 when the clock went back.
    static int MinutesBetween(const DateTime& from, const DateTime& to);
    static std::optional<Claim> LoginClaim(int minutesAway, int ratePerMinute, int level, const Limits& limits);
    // The minutes each other restaurant earns for a stretch of play.
    static int OtherSceneMinutes(std::int64_t onlineSeconds, const Limits& limits);
    static int RatePerMinute(const std::string& scene);
    static int LevelOf(const std::string& scene);
    // The multiplied money of the offline screen: percent x money x 0.01, truncated, never less
    // than the money itself (a multiplier below 100 takes nothing away), held at the int range.
    static int Multiplied(int money, float percent);

    // ---- Actions: checked, applied in memory, saved once ----
    // Credits a login claim into the current restaurant together with the stretch's end as the
    // new last-played time. Refused (false, nothing changed) without a restaurant, or when the
    // stored last-played time is no longer `stretchStart` (the stretch was credited already).
    static bool CreditLogin(const Claim& claim, const DateTime& stretchStart, const DateTime& stretchEnd);
    // The other unlocked restaurants' share of a stretch of play into the gold pig; the money
    // added (0: nothing owed, nothing saved).
    static int CreditOtherScenes(const std::string& played, std::int64_t onlineSeconds, const Limits& limits);
    // The multiplied part of the offline screen for one coupon; false (nothing changed) without a
    // coupon or a restaurant.
    static bool MultiplyForCoupon(int extra);

private:
    static void SaveOnce(const char* what);
};
