/*
 * Puts the player into A/B test groups according to the rules of the remote configuration.
 * UpdateGroups runs init on each rule whose key is known: isOpen decides whether the rule applies,
 * dealSpecial can hold the stored group, and clcABData picks a group, forced or by weight. The
 * outcome goes through setAB into the player state, where getAB reads it. A rule parses its
 * version and channel lists and its times on first need and keeps them, so later changes to those
 * texts have no effect.
 */
#include "data/ABData.h"

#include <algorithm>
#include <cstdint>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/DB.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "engine/system/AsciiText.h"

namespace {

struct KeyEntry {
    const char* name;
    ABKeys key;
};
// KeyName and ParseKey both read this table. A new key needs an entry here, or its name comes out
// empty and UpdateGroups skips its rule.
constexpr KeyEntry kKeys[] = {{"task_2_1", ABKeys::task_2_1},
                              {"task_2_2", ABKeys::task_2_2},
                              {"task_2_3", ABKeys::task_2_3},
                              {"camSize", ABKeys::camSize}};

struct GroupEntry {
    const char* name;
    ABNums group;
};
constexpr GroupEntry kGroups[] = {{"a", ABNums::a}, {"b", ABNums::b}, {"c", ABNums::c}, {"d", ABNums::d},
                                  {"e", ABNums::e}, {"f", ABNums::f}, {"g", ABNums::g}, {"noset", ABNums::noset}};

bool Contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

const RecordFields<ABData>& ABData::Fields() {
    static const RecordFields<ABData> fields = RecordFields<ABData>()
                                                   .Add("open", &ABData::open)
                                                   .Add("ver", &ABData::ver)
                                                   .Add("channel", &ABData::channel)
                                                   .Add("arg", &ABData::arg)
                                                   .Add("stime", &ABData::stime)
                                                   .Add("etime", &ABData::etime)
                                                   .Add("newuser", &ABData::newuser)
                                                   .Add("ver_ab", &ABData::ver_ab);
    return fields;
}

const char* ABData::KeyName(ABKeys key) {
    for (const auto& e : kKeys)
        if (e.key == key) return e.name;
    return "";
}

std::optional<ABKeys> ABData::ParseKey(std::string_view name) {
    for (const auto& e : kKeys)
        if (name == e.name) return e.key;
    return std::nullopt;
}

// The name "noset" is found and gives -1, which differs from the empty result for an unknown name.
std::optional<int> ABData::ParseGroup(std::string_view name) {
    for (const auto& e : kGroups)
        if (name == e.name) return static_cast<int>(e.group);
    return std::nullopt;
}

// Keeps empty pieces and spaces: "a,,b" gives three pieces, and an empty text gives one empty
// piece. As Contains compares exactly, a space after a comma prevents a match.
std::vector<std::string> ABData::SplitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::size_t length = comma == std::string_view::npos ? std::string_view::npos : comma - start;
        parts.emplace_back(text.substr(start, length));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

ABData* ABData::Rule(ABKeys key) {
    RunState* root = RunState::Tables();
    if (!root || !root->config) return nullptr;
    return root->config->ABTest.get(std::string(KeyName(key)));
}

int ABData::getAB(ABKeys key) {
    if (!UserData::inst()) return static_cast<int>(ABNums::noset);
    const int* group = UserData::inst()->ABTestData().get(std::string(KeyName(key)));
    return group ? *group : static_cast<int>(ABNums::noset);
}

void ABData::setAB(ABKeys key, int group) {
    if (!UserData::inst()) return;
    UserData::inst()->ABTestData().insert_or_assign(KeyName(key), group);
    UserData::inst()->SetNeedsave(true);
}

int ABData::getOpenValue(ABKeys key) {
    const ABData* rule = Rule(key);
    return rule ? rule->open : -1;
}

bool ABData::CheckUserABChanged(ABKeys key) {
    const ABData* rule = Rule(key);
    return rule && rule->UserABChanged_;
}

bool ABData::dealSpecial(ABKeys key) {
    if (key != ABKeys::task_2_1) return true;
    const DB* db = DB::inst();
    // Without a player record the answer is no, which makes init keep the stored group instead of
    // working out a new one.
    if (!db || !db->user) return false;
    static const DateTime kFirstDay = *DateTime::FromParts(2021, 3, 20);
    return db->user->regtime() >= kFirstDay;
}

int ABData::getNewEnd(ABKeys key, int end) {
    const std::string name = KeyName(key);
    int sum = 0;
    for (char c : name) sum += static_cast<unsigned char>(c);
    Fun::Log(name + "__AB__" + std::to_string(sum));
    // The name's sum shifts the slot, so one player can land in different slots for different
    // tests: with end 7, camSize (sum 716) gives 723 and slot 3, task_2_1 (sum 724) gives 731 and
    // slot 1. Adding 10 before the second remainder keeps a negative sum within 0 to 9.
    return ((end + sum) % 10 + 10) % 10;
}

bool ABData::isOpen(ABKeys key, std::string_view appVer) {
    if (open == 0) return false;
    if (newuser == 1) {
        if (!UserData::inst() || !Contains(UserData::inst()->ABTestNewUserData(), KeyName(key))) return false;
    }
    // An empty appVer skips the version condition, just as an empty ver does.
    if (!ver.empty() && !appVer.empty()) {
        if (!verList_) verList_ = SplitList(ver);
        if (!Contains(*verList_, appVer)) return false;
    }
    if (!channel.empty()) {
        if (!channelList_) channelList_ = SplitList(channel);
        if (!Contains(*channelList_, kBuildChannel)) return false;
    }
    if (stime.empty() && etime.empty()) return true;
    // A missing bound becomes the earliest or latest date, so one comparison serves one-sided
    // periods too. Both bounds are inclusive.
    if (!startTime_) startTime_ = stime.empty() ? DateTime() : CFunc::ObjToDateTime(stime);
    if (!endTime_) {
        endTime_ =
            etime.empty() ? DateTime::FromTicks(DateTime::MaxTicks).value_or(DateTime()) : CFunc::ObjToDateTime(etime);
    }
    const RunState* root = RunState::Tables();
    const DateTime now = root ? root->clock.serverTime : Fun::GetServerDate();
    return now >= *startTime_ && now <= *endTime_;
}

int ABData::clcABData(ABKeys key, std::string_view appVer) {
    if (!ver_ab.empty()) {
        const auto underscore = ver_ab.find('_');
        // Forcing needs exactly one underscore and an equal app version: for version 1.2, "1.2_B"
        // is lowered to "b" and returns 1. A text that fails, or names an unknown group, falls
        // through to the weights.
        if (underscore != std::string::npos && ver_ab.find('_', underscore + 1) == std::string::npos &&
            std::string_view(ver_ab).substr(0, underscore) == appVer) {
            const std::string name = engine::AsciiText::Lower(std::string_view(ver_ab).substr(underscore + 1));
            if (auto forced = ParseGroup(name)) return *forced;
        }
    }
    const std::string uid = DB::inst() && DB::inst()->user ? DB::inst()->user->uid() : std::string();
    const int slot = getNewEnd(key, CFunc::Get_EndNumber(uid, 1));
    if (arg.empty()) return static_cast<int>(ABNums::noset);
    std::int64_t total = 0;
    int index = 0;
    for (const std::string& piece : SplitList(arg)) {
        const std::int64_t before = total;
        total += CFunc::ObjToInt32(piece);
        // Each weight claims that many of the ten slots, in order. With "5,3,2", slot 7 fails 0 to
        // 4, then fits 5 to 7 and returns 1. A weight of 0 claims none, and with "3,3" the slots 6
        // to 9 are left over and get -1.
        if (slot >= before && slot < total) return index;
        ++index;
    }
    return static_cast<int>(ABNums::noset);
}

void ABData::init(ABKeys key, std::string_view appVer) {
    if (!isOpen(key, appVer)) {
        // A rule that doesn't apply takes the player out of the test, without raising
        // UserABChanged_.
        setAB(key, static_cast<int>(ABNums::noset));
        return;
    }
    if (!dealSpecial(key)) return;
    const int group = clcABData(key, appVer);
    // An unchanged group is not stored again, so it doesn't mark the player state dirty.
    if (group != getAB(key)) {
        UserABChanged_ = true;
        setAB(key, group);
    }
}

void ABData::UpdateGroups(std::string_view appVer) {
    RunState* root = RunState::Tables();
    if (!root || !root->config) return;
    for (auto& [name, rule] : root->config->ABTest) {
        auto key = ParseKey(name);
        if (!key) {
            Fun::LogError("AB_ not find:" + name);
            // An unknown name costs only its own rule; the pass goes on with the rest.
            continue;
        }
        rule.init(*key, appVer);
    }
}
