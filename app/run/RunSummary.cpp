/*
 * Counts guest, card and screen events from the log during a run, then reports them with balances
 * read from the live game objects. The constructor subscribes to the log, Hear matches each plain
 * line against fixed prefixes, and At files guest events under their scene. Write needs the engine
 * still alive: it has Lines build the whole text first, then logs it. None of those lines starts
 * with a counted prefix, so reporting leaves the counts alone.
 */
#include "app/run/RunSummary.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/CFunc.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "data/tbl_db.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Log.h"

namespace {

// The game's own lines for the events counted (simulation/Guest, upgrades/CardEffects,
// core/BaseUI); each ends " in <scene>" where a restaurant is named.
constexpr std::string_view kServed = "Guest served: ";
constexpr std::string_view kPaid = "Guest paid: ";
constexpr std::string_view kCardTaken = "Card taken: ";
constexpr std::string_view kScreenOpened = "Screen opened: ";

std::string_view SceneOf(std::string_view line) {
    // Searching from the end finds the scene even when the text before it also holds " in ". The 4
    // skips that separator: "Guest paid: 12 in Diner" gives "Diner". A line without it gives an
    // empty view, so its event is counted under the empty scene name.
    const auto at = line.rfind(" in ");
    return at == std::string_view::npos ? std::string_view{} : line.substr(at + 4);
}

// The live GameData, without making one as its Instance() would.
const GameData* FindGameData(engine::Engine& game) {
    for (GameData* found : game.scenes().FindObjectsOfType<GameData>())
        if (lmono::IsLive(found)) return found;
    return nullptr;
}

}  // namespace

RunSummary::RunSummary() {
    // The callback holds a bare pointer to this object, so the destructor has to unsubscribe
    // before the counters go away.
    subscription_ = engine::Log::Subscribe(
        [this](const std::string& condition, const std::string&, engine::LogType type) {
            // A warning or error that happens to start with a counted prefix is not an event.
            if (type == engine::LogType::Log) Hear(condition);
        });
}

RunSummary::~RunSummary() { engine::Log::Unsubscribe(subscription_); }

// Adds a zeroed entry the first time a scene is seen, so a scene occurs once in the list. The
// reference is good only until the next addition, which may move the vector's storage; Hear
// increments through it at once.
RunSummary::Restaurant& RunSummary::At(std::string_view scene) {
    auto found = std::find_if(restaurants_.begin(), restaurants_.end(),
                              [&](const Restaurant& r) { return r.scene == scene; });
    if (found != restaurants_.end()) return *found;
    return restaurants_.emplace_back(Restaurant{std::string(scene)});
}

void RunSummary::Hear(std::string_view line) {
    if (line.starts_with(kServed)) ++At(SceneOf(line)).served;
    else if (line.starts_with(kPaid)) ++At(SceneOf(line)).paid;
    else if (line.starts_with(kCardTaken)) ++cardsTaken_;
    else if (line.starts_with(kScreenOpened)) ++screensOpened_;
}

std::vector<std::string> RunSummary::Lines(engine::Engine& game) const {
    std::vector<std::string> lines;
    lines.push_back(fmt::format("Run summary: {:.2f} s of game time, {:.2f} s run, {} frames", engine::Time::timeAsDouble(),
                                game.timeState().unscaledTime, engine::Time::frameCount()));
    // Null when there is no player data or no live GameData; the event counts are still reported
    // then, with money shown as 0.
    const GameData* data = UserData::inst() ? FindGameData(game) : nullptr;
    // Restaurants with money in the records first, in the records' order, then any other that
    // served or was paid this run.
    std::vector<std::string> scenes;
    if (data)
        for (const auto& [scene, money] : *data->_moneyDic) scenes.push_back(scene);
    // Records listing A and B, with events for C then B, give the order A, B, C.
    for (const Restaurant& r : restaurants_)
        if (std::find(scenes.begin(), scenes.end(), r.scene) == scenes.end()) scenes.push_back(r.scene);
    for (const std::string& scene : scenes) {
        // A restaurant known only from the records has no entry here and shows zero guests.
        const auto events = std::find_if(restaurants_.begin(), restaurants_.end(),
                                         [&](const Restaurant& r) { return r.scene == scene; });
        lines.push_back(fmt::format("Run summary: restaurant {}: money {}, guests served {}, paid {}",
                                    scene.empty() ? "(none)" : scene, data ? data->MoneyOf(scene) : 0,
                                    events == restaurants_.end() ? 0 : events->served,
                                    events == restaurants_.end() ? 0 : events->paid));
    }
    if (data)
        lines.push_back(fmt::format("Run summary: diamonds {}, coupons {}, keys {}", data->_diamond, data->_coupon,
                                    data->_keyCount));
    else
        lines.push_back("Run summary: the player's records were never opened");
    lines.push_back(fmt::format("Run summary: cards drawn {}, screens opened {}", cardsTaken_, screensOpened_));
    using engine::Log;
    using engine::LogType;
    // Asserts are added to the errors: two errors and one assert read as "errors 3".
    lines.push_back(fmt::format("Run summary: warnings {}, errors {}, exceptions {}", Log::Count(LogType::Warning),
                                Log::Count(LogType::Error) + Log::Count(LogType::Assert),
                                Log::Count(LogType::Exception)));
    return lines;
}

void RunSummary::Write(engine::Engine& game) const {
    for (const std::string& line : Lines(game)) engine::Log::Info(line);
    const auto& calls = engine::NativeBridge::Instance().callLog();
    const std::string saves = tbl_db::dbSavePath().empty()
                                  ? (engine::AppPaths::DataFolder() / tbl_db::dbSaveForder).string()
                                  : CFunc::ReplaceFileStart(tbl_db::dbSavePath());
    engine::Log::Info(fmt::format("Run files: native calls in {}; saves in {}; settings in {}",
                                  calls.file().empty() ? std::string("(not written)") : calls.file().string(), saves,
                                  (engine::AppPaths::DataFolder() / "settings.json").string()));
}
