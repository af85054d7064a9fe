// Reading the table package at start-up: the game's checked path (LZMA4::Decompress with its
// bounds, then the container parse) beside a bare liblzma decode of the same file. The
// difference of the two is what the checks and the parse cost.
#include <benchmark/benchmark.h>

#include <lzma.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/configJson.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "startup/XMLRoot.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tables shaped like the real ones: eight restaurants with cards, dish, furniture and staff
// levels, targets and stations; a few hundred KB of JSON in all, with the irregular numbers
// that keep real tables from compressing to nothing.
std::vector<JsonPackage::Entry> RealisticEntries() {
    using nlohmann::json;
    engine::Random::InitState(1);
    auto num = [](int lo, int hi) { return std::to_string(engine::Random::Range(lo, hi)); };
    auto levels = [&](int n) {
        json rows = json::array();
        for (int l = 1; l <= n; ++l) {
            rows.push_back({{"level", std::to_string(l)}, {"cost", num(100, 5000000)}, {"cost_type", num(1, 3)},
                            {"effect", ""}, {"effect_type", num(1, 6)},
                            {"effect_num", num(0, 500) + "." + num(0, 100)}});
        }
        return rows;
    };
    json cards = json::array(), foods = json::array(), builds = json::array(), hires = json::array(),
         targets = json::array(), stations = json::array(), scenes = json::array();
    for (int s = 1; s <= 8; ++s) {
        const std::string scene = "scene" + std::to_string(s);
        json cardRows = json::array();
        for (int c = 1; c <= 120; ++c) {
            cardRows.push_back({{"id", std::to_string(c)}, {"name", "Furniture_" + num(1000, 9999)},
                                {"type", std::to_string(c % 6 + 1)}, {"rare", std::to_string(c % 4 + 1)},
                                {"father", c > 1 ? std::to_string(c - 1) : ""}, {"num", num(1, 2000)},
                                {"icon", "icon_" + std::to_string(c)}, {"LEVEL", std::to_string(c % 5 + 1)},
                                {"bind", ""}});
        }
        cards.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)}, {"cardData", cardRows}});
        json foodRows = json::array();
        for (int f = 1; f <= 7; ++f) {
            foodRows.push_back({{"id", std::to_string(f)}, {"name", "Food" + std::to_string(f)},
                                {"time", "3,3,2"}, {"income", "12,15,18"}, {"station", "2,3,1"},
                                {"icon", "food_" + std::to_string(f)}, {"LEVEL", "1"}, {"levelData", levels(30)}});
        }
        foods.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)}, {"foodData", foodRows}});
        json buildRows = json::array();
        for (int b = 1; b <= 10; ++b) {
            buildRows.push_back({{"LEVEL", std::to_string(b % 5 + 1)}, {"rare", std::to_string(b % 4 + 1)},
                                 {"levelData", levels(20)}});
        }
        builds.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)}, {"BuildData", buildRows}});
        json hireRows = json::array();
        for (int h = 1; h <= 6; ++h) {
            hireRows.push_back({{"id", std::to_string(h)}, {"name", "Cook" + std::to_string(h)},
                                {"icon", "npc"}, {"level", "1"}, {"levelData", levels(20)}});
        }
        hires.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)}, {"HireData", hireRows}});
        json targetRows = json::array();
        for (int t = 0; t <= 120; ++t) {
            targetRows.push_back({{"cardNum", std::to_string(t)}, {"target", num(500, 90000000)},
                                  {"exchange", "100"}});
        }
        targets.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)}, {"TargetData", targetRows}});
        stations.push_back({{"sceneName", scene}, {"sceneId", std::to_string(s)},
                            {"stationData", json::array({{{"id", "1"}, {"name", "Open"}, {"needTime", "0"},
                                                          {"targetBuild", "1"}}})}});
        scenes.push_back({{"id", std::to_string(s)}, {"name", scene}, {"nameA", scene}, {"unlcok", "0"},
                          {"icon", scene}, {"bgm", "bgm1"}});
    }
    json verjsons = {{"ver", 1}, {"datas", json::array({{{"ver", 3}, {"resurl", "Cards2.json"}}})}};
    return {{"verjsons", verjsons.dump()}, {"BuildLevel_1", builds.dump()}, {"Cards2_3", cards.dump()},
            {"FoodLevel_1", foods.dump()},  {"HireLevel_1", hires.dump()},  {"Station_1", stations.dump()},
            {"Target2_1", targets.dump()},  {"scene1_1", scenes.dump()}};
}

const Bytes& Package() {
    static const Bytes package = [] {
        auto container = JsonPackage::Build(1, RealisticEntries());
        return LZMA4::Compress(std::span<const std::uint8_t>(*container)).value();
    }();
    return package;
}

std::size_t UncompressedSize() {
    std::int64_t n = 0;
    for (int i = 7; i >= 0; --i) n = (n << 8) | Package()[5 + static_cast<std::size_t>(i)];
    return static_cast<std::size_t>(n);
}

void BM_ReadPackage(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const Bytes& package = Package();
    for (auto _ : state) {
        auto info = JsonPackage::ReadPackage(std::span<const std::uint8_t>(package));
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * UncompressedSize()));
    state.counters["compressed_bytes"] = static_cast<double>(package.size());
    state.counters["json_bytes"] = static_cast<double>(UncompressedSize());
}
BENCHMARK(BM_ReadPackage)->Unit(benchmark::kMillisecond);

void BM_BareLiblzmaDecode(benchmark::State& state) {
    const Bytes& package = Package();
    Bytes out(UncompressedSize());
    for (auto _ : state) {
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) state.SkipWithError("decoder init failed");
        strm.next_in = package.data();
        strm.avail_in = package.size();
        strm.next_out = out.data();
        strm.avail_out = out.size();
        if (lzma_code(&strm, LZMA_FINISH) != LZMA_STREAM_END) state.SkipWithError("decode failed");
        lzma_end(&strm);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * UncompressedSize()));
}
BENCHMARK(BM_BareLiblzmaDecode)->Unit(benchmark::kMillisecond);

// ---- The bundled package ----

// The served package (RESTAURANT_PACKAGE names the built file), else the same package packed here
// from content/tables/1 the way the build's packer does: "verjsons" first, then by name.
const Bytes& BundledPackage() {
    static const Bytes package = [] {
        if (const char* file = std::getenv("RESTAURANT_PACKAGE")) {
            auto read = engine::FileIO::ReadText(file);
            if (read.IsOk()) return Bytes(read.value.begin(), read.value.end());
        }
        const auto dir = std::filesystem::path(__FILE__).parent_path().parent_path() / "content/tables/1";
        std::vector<JsonPackage::Entry> entries;
        for (const auto& f : std::filesystem::directory_iterator(dir)) {
            if (f.path().extension() != ".json") continue;
            entries.emplace_back(f.path().stem().string(), engine::FileIO::ReadText(f.path()).value);
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            if ((a.first == "verjsons") != (b.first == "verjsons")) return a.first == "verjsons";
            return a.first < b.first;
        });
        auto container = JsonPackage::Build(1, entries);
        return LZMA4::Compress(std::span<const std::uint8_t>(*container)).value();
    }();
    return package;
}

bool BareDecode(const Bytes& package, Bytes& out) {
    std::int64_t n = 0;
    for (int i = 7; i >= 0; --i) n = (n << 8) | package[5 + static_cast<std::size_t>(i)];
    out.resize(static_cast<std::size_t>(n));
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) return false;
    strm.next_in = package.data();
    strm.avail_in = package.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    lzma_end(&strm);
    return ret == LZMA_STREAM_END || (ret == LZMA_OK && strm.avail_out == 0);
}

double SecondsPer(int runs, const std::function<void()>& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Empties what ProcessPKG fills, so every round loads into fresh dictionaries.
void ClearTables(XMLRoot& xml) {
    RunState::Current().cardDic.clear();
    RunState::Current().buildLevelDic.clear();
    RunState::Current().foodLevelDic.clear();
    RunState::Current().hireLevelDic.clear();
    RunState::Current().upTargetDic.clear();
    RunState::Current().stationDic.clear();
    RunState::Current().sceneDataDic.clear();
    xml.pkgverList.clear();
}

// What the start does with the package: decompress, split, parse every entry and fill the
// dictionaries of the configuration loader. The counter "vs_bare_decode" is that time over a bare
// liblzma decode of the same file.
void BM_BundledFullLoad(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto* xml = engine::SceneObject::Create("XMLRoot")->AddComponent<XMLRoot>();
    RunState::Current().config = std::make_shared<configJson>();
    const Bytes& package = BundledPackage();
    auto load = [&] {
        ClearTables(*xml);
        if (!xml->ProcessPKG(package)) state.SkipWithError("the bundled package did not load cleanly");
    };
    for (auto _ : state) load();
    Bytes out;
    const double bare = SecondsPer(50, [&] { BareDecode(package, out); });
    const double full = SecondsPer(50, load);
    state.counters["compressed_bytes"] = static_cast<double>(package.size());
    state.counters["json_bytes"] = static_cast<double>(out.size());
    state.counters["cards"] = static_cast<double>(RunState::Current().cardDic.size());
    state.counters["vs_bare_decode"] = full / bare;
}
BENCHMARK(BM_BundledFullLoad)->Unit(benchmark::kMillisecond);

// The floor of a start: a bare liblzma decode of the package plus a plain (unordered) JSON
// parse of every entry text, no checks and no records.
double FloorSeconds(const Bytes& package) {
    Bytes out;
    BareDecode(package, out);
    auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(out));
    std::vector<std::string> texts;
    if (info) {
        for (const auto& [name, text] : info->data) texts.push_back(text);
    }
    const double bare = SecondsPer(10, [&] { BareDecode(package, out); });
    const double parse = SecondsPer(10, [&] {
        for (const auto& text : texts) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    });
    return bare + parse;
}

// A start as the game runs it: the loader's content check decodes the download and hands the
// result on, ProcessPKG fills the dictionaries from it. "vs_floor" is that over FloorSeconds
// (the target is at most "target_vs_floor", 1.0);
// "vs_two_decodes" over the earlier shape, where the check's decode was thrown away and
// ProcessPKG decoded the package again.
void BM_BundledStart(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto* xml = engine::SceneObject::Create("XMLRoot")->AddComponent<XMLRoot>();
    RunState::Current().config = std::make_shared<configJson>();
    const Bytes& package = BundledPackage();
    auto clear = [&] { ClearTables(*xml); };
    auto start = [&] {
        clear();
        if (!xml->CheckPackage(package, nullptr) || !xml->ProcessPKG(package))
            state.SkipWithError("the bundled package did not load cleanly");
    };
    auto twoDecodes = [&] {
        clear();
        if (!JsonPackage::ReadPackage(std::span<const std::uint8_t>(package)) || !xml->ProcessPKG(package))
            state.SkipWithError("the bundled package did not load cleanly");
    };
    for (auto _ : state) start();
    // Interleaved, the best of several rounds each, so that a busy machine does not pick a winner.
    double floor = 1e9, now = 1e9, before = 1e9;
    for (int round = 0; round < 8; ++round) {
        floor = std::min(floor, FloorSeconds(package));
        now = std::min(now, SecondsPer(10, start));
        before = std::min(before, SecondsPer(10, twoDecodes));
    }
    state.counters["start_ms"] = now * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["vs_floor"] = now / floor;
    state.counters["target_vs_floor"] = 1.0;
    state.counters["vs_two_decodes"] = now / before;
}
BENCHMARK(BM_BundledStart)->Unit(benchmark::kMillisecond);

void BM_BundledBareLiblzmaDecode(benchmark::State& state) {
    const Bytes& package = BundledPackage();
    Bytes out;
    for (auto _ : state) {
        if (!BareDecode(package, out)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BundledBareLiblzmaDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
