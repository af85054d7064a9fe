#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "data/OrderedMap.h"
#include "data/RecordJson.h"

// The A/B test keys; a rule's key in the remote configuration is the value's name.
enum class ABKeys { task_2_1 = 0, task_2_2 = 1, task_2_3 = 2, camSize = 3 };

// The groups.
enum class ABNums { a = 0, b = 1, c = 2, d = 3, e = 4, f = 5, g = 6, noset = -1 };

// One A/B rule of the remote configuration (its ABTest table, by key name). At every start each
// rule assigns the player a group, stored by key name in the player state (ABTestData), or -1.
class ABData {
public:
    // The build carries no channel name.
    static constexpr std::string_view kBuildChannel = "";

    int open = 0;         // switched on when not 0
    std::string ver;      // comma-separated app versions; empty: any
    std::string channel;  // comma-separated channels; empty: any
    std::string arg;      // comma-separated integer weights of the groups a, b, c, ...
    std::string stime;    // start of the test period; empty: none
    std::string etime;    // end of the test period; empty: none
    int newuser = 0;      // 1: only players whose record was made while the rule was listed
    std::string ver_ab;   // forced group: app version + "_" + group name

    static const RecordFields<ABData>& Fields();

    // ---- Class-wide ----
    // The player's group for the key; -1 when none is stored.
    static int getAB(ABKeys key);
    // Stores the group and marks the player state dirty.
    static void setAB(ABKeys key, int group);
    // The rule's open value; -1 when the table has no rule for the key.
    static int getOpenValue(ABKeys key);
    static bool CheckUserABChanged(ABKeys key);
    // The key's special condition: task_2_1 only for players registered on or after 2021-03-20.
    static bool dealSpecial(ABKeys key);
    // The player's slot 0..9 for the key: (end + sum of the name's character codes) mod 10.
    static int getNewEnd(ABKeys key, int end);

    // The per-start pass over the remote configuration's table, in its order.
    static void UpdateGroups(std::string_view appVer);

    static const char* KeyName(ABKeys key);
    static std::optional<ABKeys> ParseKey(std::string_view name);
    // The number of a group name ("a" .. "g", "noset").
    static std::optional<int> ParseGroup(std::string_view name);

    // ---- Per rule ----
    // Whether the rule applies to this player now.
    bool isOpen(ABKeys key, std::string_view appVer);
    // The group the rule gives this player, or -1.
    int clcABData(ABKeys key, std::string_view appVer);
    // The per-start assignment of this one rule.
    void init(ABKeys key, std::string_view appVer);
    bool isNewUser() const { return newuser == 1; }
    bool UserABChanged() const { return UserABChanged_; }

private:
    static ABData* Rule(ABKeys key);
    static std::vector<std::string> SplitList(std::string_view text);

    std::optional<std::vector<std::string>> verList_;
    std::optional<std::vector<std::string>> channelList_;
    std::optional<DateTime> startTime_;
    std::optional<DateTime> endTime_;
    bool UserABChanged_ = false;
};
