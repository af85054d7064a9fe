// The bundled tables and configuration as the game reads them: every reference between rows that
// the simulation follows lands on a row, and every number it parses parses (without a locale).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/PkgDataList.h"
#include "engine/content/ContentLoader.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/SceneObject.h"
#include "engine/system/FileIO.h"
#include "startup/JsonPackage.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Without the environment variable the paths are relative to the current folder, so a run by hand
// must start in the source root or set the variable.
fs::path SourceDir() {
    const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
    return fs::path(dir ? dir : ".");
}
fs::path ServedDir() { return SourceDir() / "content" / "server" / "en_android"; }

// A failed read is recorded as a non-fatal failure and the caller carries on with whatever value
// the read result holds.
std::string ReadFile(const fs::path& path) {
    auto read = engine::FileIO::ReadText(path);
    EXPECT_TRUE(read.IsOk()) << path << ": " << read.error;
    return read.value;
}

// Malformed text becomes a test failure that names the file, and the caller gets a null value
// instead of an exception. Iterating over null visits nothing, so later checks report missing
// rows.
json ReadJson(const fs::path& path) {
    try {
        return json::parse(ReadFile(path));
    } catch (const json::exception& e) {
        ADD_FAILURE() << path << ": " << e.what();
        return json();
    }
}

// A row for messages, without its upgrade ladder.
std::string Brief(const json& row) {
    json copy = row;
    if (copy.is_object()) copy.erase("levelData");
    return copy.dump();
}

// A column as the readers take it: text only; an integer in its plain decimal form, since the
// rules also compare such columns as text ("cardNum" == to_string(CardNum), "LEVEL" == "2").
std::string Text(const json& row, const char* column) {
    // A JSON number is refused as firmly as a missing column: 3 fails where "3" passes. The empty
    // string is a legal value, which columns such as "father" and "bind" use to say there is none.
    auto it = row.find(column);
    if (it == row.end() || !it->is_string()) {
        ADD_FAILURE() << "column \"" << column << "\" is missing or not text in " << Brief(row);
        return {};
    }
    return it->get<std::string>();
}

// Parses only when the whole text is consumed and printing the value gives the same text back.
// "007" parses to 7 but prints as "7", so it yields nullopt, as do the empty string, "+5", "12a"
// and numbers too large for int.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || std::to_string(value) != text) return std::nullopt;
    return value;
}

// from_chars ignores the locale, so the decimal sign is a point on every machine. The whole text
// must be consumed, which refuses "1.5,2", but there is no round trip as in ParseInt, so "1.50" is
// accepted.
std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A bad value is recorded and replaced by -1, so the calling test can go on and report further
// rows. A missing column therefore gives two messages, one from Text and one from here.
int Int(const json& row, const char* column) {
    const std::string text = Text(row, column);
    auto value = ParseInt(text);
    EXPECT_TRUE(value.has_value()) << column << " \"" << text << "\" is not a plain integer in " << Brief(row);
    return value.value_or(-1);
}

float Float(const json& row, const char* column) {
    const std::string text = Text(row, column);
    auto value = ParseFloat(text);
    EXPECT_TRUE(value.has_value()) << column << " \"" << text << "\" is not a number in " << Brief(row);
    return value.value_or(-1.0f);
}

// Keeps empty fields: "4,5" gives two entries, "4,,5" gives three, and an empty text gives one
// empty entry. The result thus has at least one element, which the callers that use front() depend
// on.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, the length passed is npos, which takes the rest of the text as
        // the last field.
        out.emplace_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return Contains(text, p); });
}
// The kind of a piece of furniture is read from a word inside its name, so a name with a prefix or
// suffix around that word still counts.
bool IsTable(std::string_view name) { return ContainsAny(name, {"Zhuozi", "Chaji", "Muzhuo"}); }
bool IsSeat(std::string_view name) { return ContainsAny(name, {"Yizi", "Shafa", "Mudeng"}); }

// The staff role of a name, tested in the order the game tests it.
std::string RoleOf(std::string_view name) {
    // The first match wins, so a name holding both "Cook" and "Waiter" is a Cook. An empty result
    // means the name states no role.
    for (const char* role : {"Cook", "Cash", "Waiter"})
        if (Contains(name, role)) return role;
    return {};
}

// The closed set of names a dish row may carry. A new dish in the food table fails
// DishesHaveTheirStations until its name is added here.
const std::set<std::string, std::less<>> kDishNames = {
    "Insalata",    "EggBacon",    "Cutlet",      "Skewers",     "Calzone",     "Roast",       "Steak",
    "coffee_1",    "coffee_2",    "coffee_3",    "coffee_4",    "coffee_5",    "coffee_6",    "coffee_7",
    "coffee_8",    "seafood1",    "seafood2",    "seafood3",    "seafood4",    "seafood5",    "seafood6",
    "seafood7",    "sweetfood1",  "sweetfood2",  "sweetfood3",  "sweetfood4",  "sweetfood5",  "sweetfood6",
    "sweetfood7",  "sweetfood8",  "sweetfood9",  "sweetfood10", "japanese_1",  "japanese_2",  "japanese_3",
    "japanese_4",  "japanese_5",  "japanese_6",  "japanese_7",  "japanese_8",  "japanese_9",  "japanese_10",
    "japanese_11", "japanese_12"};

// Maps each station name to the kind of work done there. Several names share a kind, so a check
// for "Chop" accepts both ChopStation and JapaneseStation1. A station name outside this map fails
// the test.
const std::map<std::string, std::string, std::less<>> kStationKinds = {
    {"OpenStation", "Open"},          {"ChopStation", "Chop"},        {"JapaneseStation1", "Chop"},
    {"FryStation", "Fry"},            {"SeaStation1", "Fry"},         {"JapaneseStation2", "Fry"},
    {"OvenStation", "Oven"},          {"SweetStation1", "Oven"},      {"SweetStation2", "Oven"},
    {"SweetStation3", "Oven"},        {"FridgeStation", "Fridge"},    {"CheckOutStation", "CheckOut"},
    {"CoffeeStation1", "Coffee"},     {"CoffeeStation2", "Coffee"},   {"CoffeeStation3", "Coffee"},
    {"OutDoorStation", "OutDoor"}};

// Event cards the card draw knows by name; anything else would be drawn and do nothing.
const std::set<std::string, std::less<>> kEventNames = {"advertising",     "luckyCat",       "bigEater", "chefTraining",
                                                        "cashierTraining", "waiterTraining", "sceneKey"};
// Connects the role found in a staff name with the event card that trains it, so that the ladder
// test can add the card's percentage to the staff member's own upgrades.
const std::map<std::string, std::string, std::less<>> kTrainingOfRole = {
    {"Cook", "chefTraining"}, {"Cash", "cashierTraining"}, {"Waiter", "waiterTraining"}};

// One restaurant's rows from every per-restaurant table.
struct Restaurant {
    // The row arrays start as null and stay so when no table has a wrapper for this restaurant.
    // Null counts as empty, which is what the emptiness checks of the tests rely on.
    std::string name;
    std::string id;
    json cards, foods, builds, hires, targets, stations;
};

// Reads the configuration and the tables once for the whole suite and shares them through static
// pointers. The loading order matters: the configuration gives pkgver, pkgver names the table
// folder, and the folder gives the files that are parsed into entries_. Tests should treat this
// data as read-only, since a change would be seen by the tests that run later.
class BundledTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The ordered type keeps the keys as they stand in the file. The plain json type sorts
        // them, which would make the check of the key order meaningless.
        config_ = new nlohmann::ordered_json();
        try {
            *config_ = nlohmann::ordered_json::parse(ReadFile(ServedDir() / "game.json"));
        } catch (const json::exception& e) {
            ADD_FAILURE() << "game.json: " << e.what();
        }
        // The package folder is named after the version the configuration asks for.
        pkgver_ = config_->is_object() ? config_->value("pkgver", 0) : 0;
        files_ = new std::map<std::string, fs::path>();
        // With an error code, a missing folder gives an empty walk instead of an exception. The
        // code is checked at the end of the setup, so the failure names the version that was
        // looked for.
        std::error_code ec;
        const fs::path tables = SourceDir() / "content" / "tables" / std::to_string(pkgver_);
        for (const auto& item : fs::directory_iterator(tables, ec))
            if (item.path().extension() == ".json") (*files_)[item.path().stem().string()] = item.path();
        entries_ = new std::map<std::string, json>();
        // files_ is keyed by the full file stem, entries_ by its EntryBase. If two stems share a
        // base, the one later in name order replaces the other here;
        // EveryEntryPassesTheVersionFilterOnce reports such a pair.
        for (const auto& [name, path] : *files_) {
            (*entries_)[std::string(JsonPackage::EntryBase(name))] = ReadJson(path);
        }
        EXPECT_FALSE(ec) << "no table folder for pkgver " << pkgver_ << ": " << ec.message();
    }
    static void TearDownTestSuite() {
        delete files_;
        delete entries_;
        delete config_;
    }

    // An unknown base inserts a null entry instead of throwing, so a missing table looks like one
    // without rows. The reference stays valid while other entries are added, because map nodes do
    // not move.
    static const json& Entry(const std::string& base) { return (*entries_)[base]; }

    // The rows of every table for each restaurant of the restaurant table, in its order.
    static std::vector<Restaurant> Restaurants() {
        std::vector<Restaurant> out;
        for (const auto& row : Entry("scene1")) {
            Restaurant r;
            r.name = Text(row, "name");
            r.id = Text(row, "id");
            out.push_back(std::move(r));
        }
        // Pointers to members let one loop fill six different fields. A further table needs a line
        // here, a line in rowsOf and a field in Restaurant.
        const std::pair<const char*, json Restaurant::*> tables[] = {
            {"Cards2", &Restaurant::cards},       {"FoodLevel", &Restaurant::foods},
            {"BuildLevel", &Restaurant::builds},  {"HireLevel", &Restaurant::hires},
            {"Target2", &Restaurant::targets},    {"Station", &Restaurant::stations}};
        // The array inside a wrapper has a name of its own that does not follow from the table
        // name, for example "cardData" inside Cards2.
        const std::map<std::string, const char*> rowsOf = {{"Cards2", "cardData"},     {"FoodLevel", "foodData"},
                                                           {"BuildLevel", "BuildData"}, {"HireLevel", "HireData"},
                                                           {"Target2", "TargetData"},  {"Station", "stationData"}};
        for (auto& r : out) {
            for (const auto& [base, member] : tables) {
                for (const auto& wrapper : Entry(base)) {
                    // Wrappers are matched by name alone. One whose name fits no restaurant is
                    // skipped without a message here and is reported by
                    // EveryPricedRestaurantHasRowsInEveryTable.
                    if (wrapper.value("sceneName", "") != r.name) continue;
                    EXPECT_EQ(wrapper.value("sceneId", ""), r.id) << base << " of " << r.name;
                    // A second wrapper for the same restaurant would replace the rows of the
                    // first. A wrapper without its array gives an empty one.
                    r.*member = wrapper.value(rowsOf.at(base), json::array());
                }
            }
        }
        return out;
    }

    static int pkgver_;
    static std::map<std::string, fs::path>* files_;
    static std::map<std::string, json>* entries_;
    static nlohmann::ordered_json* config_;
};

int BundledTablesTest::pkgver_ = 0;
std::map<std::string, fs::path>* BundledTablesTest::files_ = nullptr;
std::map<std::string, json>* BundledTablesTest::entries_ = nullptr;
nlohmann::ordered_json* BundledTablesTest::config_ = nullptr;

// The package order: "verjsons" first, then by name, as the package builder stores them.
std::vector<std::string> PackageOrder(const std::map<std::string, fs::path>& files) {
    std::vector<std::string> names;
    for (const auto& [name, path] : files) names.push_back(name);
    // The map already yields the names sorted, and the stable partition keeps that order among the
    // remaining names while "verjsons" moves to the front.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& n) { return JsonPackage::EntryBase(n) == "verjsons"; });
    return names;
}

TEST_F(BundledTablesTest, EveryEntryPassesTheVersionFilterOnce) {
    // The complete set of bases, used in both directions: an entry outside it fails in the loop,
    // and a base with no entry fails the comparison at the end.
    const std::set<std::string, std::less<>> handled = {"verjsons", "verres",    "scene1",   "Cards2",
                                                        "FoodLevel", "BuildLevel", "HireLevel", "Target2",
                                                        "Station",  "shield",    "keyevents"};
    JsonPackage::PkgVerList listed;
    std::string why;
    // The list must be filled before the loop, because ShouldUseEntry judges each name against it.
    // A failure here ends the test, as the later results would mean nothing.
    ASSERT_TRUE(JsonPackage::ApplyVerJsons(ReadFile(files_->at("verjsons")), listed, &why)) << why;
    std::set<std::string, std::less<>> bases;
    for (const auto& name : PackageOrder(*files_)) {
        const std::string base(JsonPackage::EntryBase(name));
        EXPECT_TRUE(handled.count(base)) << name << " has no handler";
        EXPECT_TRUE(JsonPackage::ShouldUseEntry(name, listed)) << name << " would be skipped";
        EXPECT_TRUE(bases.insert(base).second) << "two entries fill " << base;
        // The list itself is the one entry that need not be named in the list.
        if (base != "verjsons") {
            EXPECT_TRUE(listed.count(base)) << base << " is not in verjsons";
        }
    }
    EXPECT_EQ(bases, handled);
}

TEST_F(BundledTablesTest, ServedPackageIsBuiltFromTheseFiles) {
    // ctest runs the tests in the build folder.
    const char* bin = std::getenv("RESTAURANT_BINARY_DIR");
    // The default points below the current folder, so this test needs either the build folder as
    // working directory or the environment variable.
    const fs::path served = fs::path(bin ? bin : ".") / "content-server" / "en_android";
    const fs::path pkg = served / "res" / "pkg" / std::to_string(pkgver_) / "pkg.data";
    auto bytes = engine::FileIO::ReadBytes(pkg);
    ASSERT_TRUE(bytes.IsOk()) << pkg << ": " << bytes.error;
    std::string why;
    auto info = JsonPackage::ReadPackage(std::span<const std::uint8_t>(bytes.value), &why);
    ASSERT_TRUE(info.has_value()) << why;
    EXPECT_EQ(info->pkgver, pkgver_) << "a package of another version fills no table";
    // Compares names and order together, so a missing, extra or misplaced entry fails.
    EXPECT_EQ(info->list, PackageOrder(*files_));
    for (const auto& [name, path] : *files_) {
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the entry's name instead
        // of both complete texts.
        EXPECT_TRUE(info->data[name] == ReadFile(path)) << name << " differs from the served package: rebuild";
    }
}

TEST_F(BundledTablesTest, ConfigurationHasEveryKeyOnceInOrder) {
    // key, kind: i integer, f number, s text, o object, a array
    const std::vector<std::pair<std::string, char>> keys = {
        {"state", 's'}, {"ver", 'i'}, {"saveTime", 'i'}, {"cdnUrl", 's'}, {"webUrl", 's'}, {"pkgver", 'i'},
        {"pkg", 'o'}, {"hotvers", 'o'}, {"apk_channel", 'o'}, {"apkautoupdate", 'i'}, {"apkvercode", 'i'},
        {"apkurl", 's'}, {"apkver", 's'}, {"apkaddr", 'i'}, {"ad_cd", 'i'}, {"ad_interstitial", 'i'},
        {"ad_reward", 'i'}, {"ad_version", 'i'}, {"interAdsTime", 'i'}, {"store_icon", 'i'}, {"ttUpdateHour", 'i'},
        {"upgradeShop", 's'}, {"NetStatus", 'i'}, {"ABTest", 'o'}, {"adjustdeep", 'i'}, {"ecpmkey", 's'},
        {"adOrganicOpen", 'i'}, {"adjustRewardNum", 'i'}, {"adjustRewardEcpm", 'f'}, {"adjustInterstitialdNum", 'i'},
        {"adjustInterstitialEcpm", 'f'}, {"waitreyun", 'i'}, {"fcm", 'o'}, {"fcmver", 'o'}, {"fcmtf", 'i'},
        {"sceneOLCalGap", 'i'}, {"offlineMinLevel", 'i'}, {"offlineMinMinute", 'i'}, {"offlineMaxMinute", 'i'},
        {"playerSpeed", 'i'}, {"waiterOrderTime", 'i'}, {"sceneOLMaxMinute", 'i'}, {"moneyHeapMinLevel", 'i'},
        {"moneyHeapMultValue", 'i'}, {"moneyHeapHideInterval", 'i'}, {"moneyHeapShowInterval", 'i'},
        {"isFirstFoodFree", 'i'}, {"thisFoodBuffTime", 'i'}, {"minRewardFoodId", 'i'}, {"newFoodHideInterval", 'i'},
        {"offlineMultMoney", 'f'}, {"offlineCatMinLevel", 'i'}, {"offlineCatShowInterval", 'i'},
        {"vipChefShowInterval", 'i'}, {"vipWaiterShowInterval", 'i'}, {"vipNpcShowInterval", 'i'}, {"ad_banner", 'i'},
        {"bannerCard", 'i'}, {"interMinLevel", 'i'}, {"scene2Price", 'i'}, {"scene3Price", 'i'},
        {"arrowReadyTime", 'i'}, {"scene4Price", 'i'}, {"uid", 'a'}, {"interCardNum", 'i'},
        {"doubleIncomeTime", 'i'}, {"testCamSize", 'f'}, {"keyEvents", 'o'}};
    const auto& config = *config_;
    ASSERT_TRUE(config.is_object());
    std::vector<std::string> found, expected;
    for (const auto& [key, value] : config.items()) found.push_back(key);
    for (const auto& [key, kind] : keys) expected.push_back(key);
    // A misspelt key is silently ignored by the lenient reader and the default wins.
    for (const auto& key : found) {
        EXPECT_NE(std::find(expected.begin(), expected.end(), key), expected.end()) << "unknown key " << key;
    }
    for (const auto& key : expected) {
        EXPECT_NE(std::find(found.begin(), found.end(), key), found.end()) << "missing key " << key;
    }
    // The two loops above name each unknown or missing key. If both pass and this fails, the keys
    // are the right ones in the wrong order.
    EXPECT_EQ(found, expected) << "keys out of the record's order";
    for (const auto& [key, kind] : keys) {
        // Missing keys were reported above. They must be skipped here, since operator[] on a const
        // object requires the key to exist.
        if (!config.contains(key)) continue;
        const auto& v = config[key];
        // An 'f' key accepts a whole number such as 2, but an 'i' key refuses 2.0, because the
        // parser stores that as a floating-point value.
        const bool ok = kind == 'i'   ? v.is_number_integer()
                        : kind == 'f' ? v.is_number()
                        : kind == 's' ? v.is_string()
                        : kind == 'o' ? v.is_object()
                                      : v.is_array();
        EXPECT_TRUE(ok) << key << " has the wrong kind: " << v.dump();
    }
    // The loader takes a reply only when the body holds the quoted word.
    EXPECT_TRUE(Contains(ReadFile(ServedDir() / "game.json"), "\"suc\""));
    EXPECT_EQ(config.value("state", ""), "suc");
    // The fallbacks in these checks are values that fail: a missing NetStatus reads as -1, not 0,
    // and a missing cdnUrl as "?", not as empty. Keep that property when adding a key.
    EXPECT_EQ(config.value("NetStatus", -1), 0);
    EXPECT_GT(config.value("saveTime", 0), 9);
    EXPECT_EQ(config.value("cdnUrl", "?"), "");
    EXPECT_EQ(config.value("webUrl", "?"), "");
    for (const auto& [channel, entry] : config["apk_channel"].items()) {
        EXPECT_TRUE(channel == "" || channel == "0") << channel;
        // The two fallbacks differ, 0 and -1, so a version missing on both sides does not pass as
        // equal.
        EXPECT_EQ(entry.value("ad_version", 0), config.value("ad_version", -1)) << "the channel would turn adverts off";
    }
}

TEST_F(BundledTablesTest, EveryPricedRestaurantHasRowsInEveryTable) {
    const auto restaurants = Restaurants();
    ASSERT_FALSE(restaurants.empty());
    std::map<std::string, std::string> idOf;
    for (const auto& r : restaurants) {
        // emplace refuses a name that is already there, so a false second value means a duplicate.
        EXPECT_TRUE(idOf.emplace(r.name, r.id).second) << r.name << " listed twice";
        EXPECT_TRUE(ParseInt(r.id)) << r.name << " id " << r.id;
    }
    ASSERT_EQ(idOf.count("scene1"), 1u);
    EXPECT_EQ(idOf["scene1"], "1");  // the first restaurant: its tutorial and its free unlock

    // The door prices of the configuration name the other restaurants; the unused price column
    // of the restaurant table repeats them so that the two are read side by side.
    std::set<std::string> priced = {"scene1"};
    for (const auto& [key, value] : config_->items()) {
        // "scene" and "Price" take five characters each, so a key needs more than ten to have
        // something between them. "scene2Price" has eleven, and cutting the last five leaves
        // "scene2", the name to look up.
        if (key.size() > 10 && key.starts_with("scene") && key.ends_with("Price")) {
            const std::string scene = key.substr(0, key.size() - 5);
            priced.insert(scene);
            ASSERT_TRUE(idOf.count(scene)) << key << " prices a restaurant the tables lack";
            for (const auto& row : Entry("scene1")) {
                if (Text(row, "name") == scene) {
                    EXPECT_EQ(Int(row, "unlcok"), value.get<int>()) << scene;
                }
            }
        }
    }
    // Each priced name was found among the restaurants, and "scene1" was put in by hand because it
    // has no price key. Equal counts therefore mean that every other restaurant has a price: three
    // price keys and the first restaurant make four.
    EXPECT_EQ(priced.size(), restaurants.size());
    for (const auto& r : restaurants) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.cards.empty());
        EXPECT_FALSE(r.foods.empty());
        EXPECT_FALSE(r.builds.empty());
        EXPECT_FALSE(r.hires.empty());
        EXPECT_FALSE(r.targets.empty());
        EXPECT_FALSE(r.stations.empty());
    }
    // Looks at the raw wrappers instead of the Restaurant rows, because Restaurants() drops
    // unknown names and keeps only the last of two wrappers with the same name.
    for (const char* base : {"Cards2", "FoodLevel", "BuildLevel", "HireLevel", "Target2", "Station"}) {
        std::set<std::string> seen;
        for (const auto& wrapper : Entry(base)) {
            const std::string name = wrapper.value("sceneName", "");
            EXPECT_TRUE(idOf.count(name)) << base << " has rows for " << name << ", which is no restaurant";
            EXPECT_TRUE(seen.insert(name).second) << base << " lists " << name << " twice; the later one would win";
        }
    }
}

TEST_F(BundledTablesTest, CardsReferToRowsThatExist) {
    // Works in two passes per restaurant. The first indexes the cards by id, and the second
    // follows their references, since a "father" or a seat may stand further down the table than
    // the card that names it.
    for (const auto& r : Restaurants()) {
        SCOPED_TRACE(r.name);
        std::map<int, json> byId;
        std::map<std::string, int> furnitureIds;
        std::set<int> levels;
        for (const auto& card : r.cards) {
            const int id = Int(card, "id");
            EXPECT_NE(id, 99999) << "the id of the draw's own diamond and key cards";
            EXPECT_TRUE(byId.emplace(id, card).second) << "card id " << id << " twice";
            levels.insert(Int(card, "LEVEL"));
            const int type = Int(card, "type");
            EXPECT_TRUE(type >= 1 && type <= 6) << card.dump();
            const int rare = Int(card, "rare");
            EXPECT_TRUE(rare >= 1 && rare <= 3) << card.dump();
            const std::string name = Text(card, "name");
            if (type == 1) {
                EXPECT_TRUE(furnitureIds.emplace(name, id).second) << "furniture " << name << " twice";
            }
            // Any upgrade record whose name holds these words counts as that staff role somewhere.
            if (type != 2) {
                EXPECT_EQ(RoleOf(name), "") << name;
            }
        }
        ASSERT_FALSE(levels.empty());
        EXPECT_EQ(*levels.begin(), 0);
        // Distinct levels that start at 0 have no gap exactly when the highest is one less than
        // their count. Levels 0, 1 and 3 fail: the highest is 3, but three values allow only 2.
        EXPECT_EQ(*levels.rbegin(), static_cast<int>(levels.size()) - 1) << "card levels must have no gaps";

        // The five pieces every restaurant starts with are the whole of level 0.
        std::set<int> levelZero;
        for (const auto& [id, card] : byId)
            if (Text(card, "LEVEL") == "0") levelZero.insert(id);
        EXPECT_EQ(levelZero, (std::set<int>{1, 2, 3, 4, 5}));

        std::map<std::string, json> buildRows, hireRows, foodRows;
        for (const auto& row : r.builds) {
            // Furniture upgrades belong to a level and a rarity, not to a single piece. All
            // furniture of level 2 and rarity 3 shares the row with key "2/3", so a second row
            // with that key would be ambiguous.
            const std::string key = Text(row, "LEVEL") + "/" + Text(row, "rare");
            EXPECT_TRUE(buildRows.emplace(key, row).second) << "furniture row " << key << " twice";
        }
        for (const auto& row : r.hires) EXPECT_TRUE(hireRows.emplace(Text(row, "name"), row).second);
        for (const auto& row : r.foods) EXPECT_TRUE(foodRows.emplace(Text(row, "name"), row).second);

        std::map<int, int> tableOfSeat;
        std::set<std::string> staffCards, dishCards;
        for (const auto& [id, card] : byId) {
            const std::string name = Text(card, "name");
            SCOPED_TRACE(name);
            const int level = Int(card, "LEVEL");
            const std::string father = Text(card, "father");
            if (!father.empty()) {
                // The draw offers the card once this piece stands in the restaurant.
                auto it = byId.find(ParseInt(father).value_or(-1));
                // A "father" that is not a plain integer was turned into -1 and normally ends here
                // as an unknown card. The check has to be fatal because the next lines read
                // through the iterator.
                ASSERT_NE(it, byId.end()) << "father " << father << " is no card";
                EXPECT_EQ(Text(it->second, "type"), "1") << "father " << father << " is no furniture";
                // A piece of the same level is allowed, a later one is not.
                EXPECT_LE(Int(it->second, "LEVEL"), level) << "father " << father << " comes later";
                EXPECT_NE(it->first, id);
            }
            const std::string bind = Text(card, "bind");
            const std::string type = Text(card, "type");
            if (type == "1" && IsTable(name)) {
                // An empty "bind" splits into one empty field, which does not parse. A table
                // without seats therefore fails instead of passing with nothing to check.
                for (const auto& seat : Split(bind)) {
                    auto sid = ParseInt(seat);
                    ASSERT_TRUE(sid) << "bind " << bind;
                    auto it = byId.find(*sid);
                    ASSERT_NE(it, byId.end()) << "seat " << seat << " is no card";
                    EXPECT_TRUE(Text(it->second, "type") == "1" && IsSeat(Text(it->second, "name"))) << seat;
                    // Records the owner of each seat and refuses a second one. The loop after this
                    // one uses the map for the opposite question, whether a seat has any table.
                    EXPECT_TRUE(tableOfSeat.emplace(*sid, id).second) << "seat " << seat << " at two tables";
                }
            } else {
                EXPECT_EQ(bind, "") << "only tables bind seats";
            }
            if (type == "1") {
                // The key is built from the text columns in the same form as when buildRows was
                // filled, so no number formatting can make the two differ.
                auto row = buildRows.find(Text(card, "LEVEL") + "/" + Text(card, "rare"));
                ASSERT_NE(row, buildRows.end()) << "no furniture upgrade row for its level and rarity";
                // at() throws on an empty ladder, which fails the test, where plain indexing would
                // read past the end.
                EXPECT_EQ(Text(row->second["levelData"].at(0), "level"), "1");
            } else if (type == "2") {
                EXPECT_NE(RoleOf(name), "") << "a staff name says its role";
                EXPECT_TRUE(hireRows.count(name)) << "no staff row";
                staffCards.insert(name);
            } else if (type == "3") {
                auto row = foodRows.find(name);
                ASSERT_NE(row, foodRows.end()) << "no dish row";
                // The card and the dish row each store a level, and the two must agree.
                EXPECT_EQ(Text(row->second, "LEVEL"), Text(card, "LEVEL"));
                EXPECT_NE(Text(row->second, "id"), "1") << "the free dish comes without a card";
                EXPECT_TRUE(dishCards.insert(name).second) << "a second card would set the dish back to level 1";
            } else if (type == "4") {
                EXPECT_EQ(name, "diamond");
                EXPECT_GT(Int(card, "num"), 0);
            } else if (type == "5") {
                EXPECT_TRUE(ContainsAny(name, {"incomePct", "eatingPct"})) << "a buff of no kind";
                EXPECT_GT(Float(card, "num"), 0.0f);
            } else if (type == "6") {
                EXPECT_TRUE(kEventNames.count(name)) << "an event the draw does not know";
                EXPECT_GT(Float(card, "num"), 0.0f);
            }
        }
        // Runs only after the loop above, because a table later in the order may still claim a
        // seat until then.
        for (const auto& [id, card] : byId) {
            if (Text(card, "type") == "1" && IsSeat(Text(card, "name"))) {
                EXPECT_TRUE(tableOfSeat.count(id)) << Text(card, "name") << " belongs to no table";
            }
        }
        std::set<std::string> hireNames, dishNames;
        for (const auto& [name, row] : hireRows) hireNames.insert(name);
        // The loop already showed that each staff card has a row. Equality adds the reverse, that
        // each row has a card through which it can be hired.
        EXPECT_EQ(staffCards, hireNames) << "a staff row nobody can hire";
        // The dish with id 1 is left out because it has no card. The other rows must match the
        // dish cards exactly.
        for (const auto& [name, row] : foodRows)
            if (Text(row, "id") != "1") dishNames.insert(name);
        EXPECT_EQ(dishCards, dishNames) << "a dish nobody can unlock";
    }
}

TEST_F(BundledTablesTest, FirstRestaurantHoldsTheTutorialCards) {
    const auto restaurants = Restaurants();
    auto it = std::find_if(restaurants.begin(), restaurants.end(), [](const Restaurant& r) { return r.id == "1"; });
    ASSERT_NE(it, restaurants.end());
    std::map<std::string, json> byId;
    // Keyed by the text of the id, as the literals below are text too.
    for (const auto& card : it->cards) byId[Text(card, "id")] = card;
    // These cards may be drawn during the tutorial, so all of them have to be of level 1.
    for (const char* id : {"1001", "1021", "1011", "1005", "1009", "1002", "1003"}) {
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_EQ(Text(byId[id], "LEVEL"), "1") << id;
    }
    EXPECT_EQ(Text(byId["1001"], "type"), "1") << "the first drawn card is a piece of furniture";
    EXPECT_EQ(Text(byId["1021"], "type"), "2") << "the second tutorial draw shows a staff member first";
    // A table is recognised by its name, so renaming card 1 or 8 to something IsTable does not
    // match breaks this check.
    for (const char* id : {"1", "8"}) {
        ASSERT_TRUE(byId.count(id)) << id;
        EXPECT_TRUE(IsTable(Text(byId[id], "name"))) << "the first and second tables are 1 and 8";
    }
}

TEST_F(BundledTablesTest, DishesHaveTheirStations) {
    for (const auto& r : Restaurants()) {
        SCOPED_TRACE(r.name);
        // The chain followed here is dish, station ids in its recipe, the station's "targetBuild",
        // and the furniture card with that id. Both maps use text ids, since the columns are
        // joined as text.
        std::map<std::string, json> stationById;
        std::map<std::string, json> cardById;
        for (const auto& card : r.cards) cardById[Text(card, "id")] = card;
        int checkouts = 0;
        for (const auto& s : r.stations) {
            const std::string name = Text(s, "name");
            EXPECT_TRUE(stationById.emplace(Text(s, "id"), s).second) << "station id twice";
            ASSERT_TRUE(kStationKinds.count(name)) << name << " is no station kind";
            const std::string appliance = Text(s, "targetBuild");
            // Fatal, because the following lines index the map with this id and would otherwise
            // insert an empty card.
            ASSERT_TRUE(cardById.count(appliance)) << name << ": no furniture " << appliance;
            EXPECT_EQ(Text(cardById[appliance], "type"), "1") << name;
            if (name == "CheckOutStation") {
                ++checkouts;
                EXPECT_EQ(Text(cardById[appliance], "LEVEL"), "0") << "the checkout counter is one of the first pieces";
            }
        }
        // One counter exactly: none and two both fail.
        EXPECT_EQ(checkouts, 1);

        std::set<std::string> names;
        bool freeDish = false;
        for (const auto& dish : r.foods) {
            const std::string name = Text(dish, "name");
            SCOPED_TRACE(name);
            EXPECT_TRUE(kDishNames.count(name)) << "not a dish kind";
            EXPECT_TRUE(names.insert(name).second);
            // The chef's formula reads the whole text as a number, the hand cook the first field.
            EXPECT_GT(Float(dish, "time"), 0.0f);
            // Together with the check above, this leaves only a plain positive integer. "12,15"
            // fails as a whole number, and "2.5" fails here because the first field must be an
            // integer.
            EXPECT_GT(ParseInt(Split(Text(dish, "time")).front()).value_or(0), 0);
            // Only the first field is checked, so the income may be a list.
            EXPECT_GT(ParseInt(Split(Text(dish, "income")).front()).value_or(0), 0);
            const auto recipe = Split(Text(dish, "station"));
            // A set, because several stations of a recipe may stand on the same appliance.
            std::set<std::string> appliances;
            for (const auto& id : recipe) {
                ASSERT_TRUE(stationById.count(id)) << "station " << id << " is not in the station table";
                const std::string station = Text(stationById[id], "name");
                EXPECT_NE(kStationKinds.at(station), "CheckOut");
                EXPECT_NE(kStationKinds.at(station), "OutDoor");
                appliances.insert(Text(stationById[id], "targetBuild"));
            }
            // If the dish's card waits for a piece of furniture, that piece must be an appliance
            // the recipe uses. A card with an empty "father" is accepted.
            for (const auto& card : r.cards) {
                if (Text(card, "type") == "3" && Text(card, "name") == name && !Text(card, "father").empty()) {
                    EXPECT_TRUE(appliances.count(Text(card, "father"))) << "the card waits for another appliance";
                }
            }
            if (Text(dish, "id") == "1") {
                freeDish = true;
                // Without a chef only a one-station recipe lights its station for the player.
                ASSERT_EQ(recipe.size(), 1u);
                // The recipe has one station at this point, so the set holds exactly one appliance
                // and its first element is the right one.
                EXPECT_EQ(Text(cardById[*appliances.begin()], "LEVEL"), "0")
                    << "its appliance is one of the first pieces";
                if (r.id == "1") {  // the tutorial sends the first guest's cook to the chopping board
                    EXPECT_EQ(kStationKinds.at(Text(stationById[recipe[0]], "name")), "Chop");
                }
            }
        }
        EXPECT_TRUE(freeDish) << "no dish with id 1";
    }
}

TEST_F(BundledTablesTest, UpgradeLaddersParseAndCostMoreEachStep) {
    // The fatal check inside returns from the lambda only, so one broken ladder does not stop the
    // others from being checked. The expected effect type is "num" for dishes and "pct" for
    // furniture and staff.
    auto checkLadder = [](const json& holder, const char* effectType) {
        const json& rows = holder["levelData"];
        ASSERT_TRUE(rows.is_array() && !rows.empty()) << holder.dump();
        int previousCost = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json& row = rows[i];
            EXPECT_EQ(Int(row, "level"), static_cast<int>(i) + 1);
            const int cost = Int(row, "cost");
            if (i == 0) {
                EXPECT_EQ(cost, 0) << "level 1 comes with the card";
            } else {
                // Each cost must be higher than the one before. The costs 0, 50, 120 pass, while
                // 0, 50, 50 fail at level 3.
                EXPECT_GT(cost, previousCost) << row.dump();
            }
            previousCost = cost;
            EXPECT_EQ(Text(row, "effect_type"), effectType);
            EXPECT_GE(Float(row, "effect_num"), 0.0f);
        }
    };
    for (const auto& r : Restaurants()) {
        SCOPED_TRACE(r.name);
        for (const auto& dish : r.foods) checkLadder(dish, "num");
        for (const auto& row : r.builds) checkLadder(row, "pct");
        // Adds up every event card of the same name, so two training cards of 10 count as 20.
        // Names that train no role are summed as well but not looked up.
        std::map<std::string, float> trainings;
        for (const auto& card : r.cards)
            if (Text(card, "type") == "6") trainings[Text(card, "name")] += Float(card, "num");
        for (const auto& staff : r.hires) {
            checkLadder(staff, "pct");
            // Staff times are (1 - percent / 100) of the base and nothing clamps them.
            float total = trainings[kTrainingOfRole.at(RoleOf(Text(staff, "name")))];
            // Adds all steps of the ladder to the training of the role, which is 0 when there is
            // no such card. Training of 10 with steps 0, 5 and 10 totals 25, so the factor is
            // 0.75. A total of 100 would bring the time down to zero, and more would make it
            // negative.
            for (const auto& row : staff["levelData"]) total += Float(row, "effect_num");
            EXPECT_LT(total, 100.0f) << Text(staff, "name");
        }
    }
}

TEST_F(BundledTablesTest, ScoreTargetsGrowWithCardCount) {
    for (const auto& r : Restaurants()) {
        SCOPED_TRACE(r.name);
        // Row k applies at k drawn cards; past the last row the last target stays.
        ASSERT_GE(r.targets.size(), r.cards.size());
        // The starting values set the lower bounds: the first target must be above 0 and the first
        // exchange at least 1. Targets must then rise with every row, while the exchange may stay
        // the same.
        int previousTarget = 0, previousExchange = 1;
        for (std::size_t i = 0; i < r.targets.size(); ++i) {
            const json& row = r.targets[i];
            // The rows must be numbered without gaps from 1, so the row at index 0 says "1" and
            // the number of cards determines the index.
            EXPECT_EQ(Int(row, "cardNum"), static_cast<int>(i) + 1);
            const int target = Int(row, "target");
            EXPECT_GT(target, previousTarget) << row.dump();
            const int exchange = Int(row, "exchange");
            EXPECT_GE(exchange, previousExchange) << row.dump();
            previousTarget = target;
            previousExchange = exchange;
        }
    }
}

TEST_F(BundledTablesTest, VersionedResourcesAreServed) {
    std::string why;
    std::string text;
    // Searches by base, because the file stem can hold more than the plain name "verres". If no
    // file matches, the text stays empty and parsing it has to fail below.
    for (const auto& [name, path] : *files_) {
        if (JsonPackage::EntryBase(name) == "verres") text = ReadFile(path);
    }
    auto list = PkgDataList::FromJson(std::string_view(text), &why);
    ASSERT_TRUE(list.has_value()) << why;
    std::set<std::string> keys;
    for (const auto& item : list->datas) {
        EXPECT_TRUE(keys.insert(item.resurl).second) << item.resurl << " twice";
        // The version is also the folder name: version 2 of a resource is expected under
        // res/verres/2, followed by its key.
        EXPECT_GE(item.ver, 1);
        EXPECT_TRUE(engine::FileIO::IsFile(ServedDir() / "res" / "verres" / std::to_string(item.ver) / item.resurl))
            << item.resurl << " version " << item.ver << " is not served";
    }
    // The ".se" after the name keeps "scene1" from matching "scene10.se". If no key matches, the
    // failure is recorded and null is returned.
    auto bundleOf = [&](const std::string& scene) -> json {
        for (const auto& item : list->datas)  // the game takes the first key that names the scene
            if (Contains(item.resurl, scene + ".se"))
                return ReadJson(ServedDir() / "res" / "verres" / std::to_string(item.ver) / item.resurl);
        ADD_FAILURE() << "no bundle for " << scene;
        return json();
    };
    // Each step down falls back to an empty object or array, so a bundle without the scene,
    // without objects or without the root ends in the same single message. The root must bear the
    // scene's own name.
    auto rootOf = [](const json& bundle, const std::string& scene) -> json {
        const json scenes = bundle.value("scenes", json::object());
        const json objects = scenes.value(scene, json::object()).value("objects", json::array());
        for (const auto& o : objects)
            if (o.value("name", "") == scene) return o;
        ADD_FAILURE() << "the bundle has no scene " << scene << " with a root of that name";
        return json::object();
    };
    // The active objects: an appliance's hidden working part bears its station's name too.
    std::function<void(const json&, std::multiset<std::string>&)> collect = [&](const json& o,
                                                                               std::multiset<std::string>& names) {
        // An object without the key counts as active. Returning here also leaves out everything
        // below an inactive object, whatever its children say about themselves.
        if (!o.value("active", true)) return;
        names.insert(o.value("name", ""));
        for (const auto& child : o.value("children", json::array())) collect(child, names);
    };
    // scene0 is in no restaurant row, so the loop below does not reach it. Only its bundle and its
    // root object are checked.
    rootOf(bundleOf("scene0"), "scene0");
    for (const auto& r : Restaurants()) {
        SCOPED_TRACE(r.name);
        const json root = rootOf(bundleOf(r.name), r.name);
        std::multiset<std::string> slots, all, points;
        for (const auto& child : root.value("children", json::array())) {
            const std::string name = child.value("name", "");
            // Picks the set for the children of "Level" and of "Points". For any other child the
            // reference is bound to "all", which serves only as a sign to skip it, since collect
            // fills that set afterwards.
            std::multiset<std::string>& into = name == "Level" ? slots : name == "Points" ? points : all;
            if (&into != &all) {
                for (const auto& item : child.value("children", json::array())) into.insert(item.value("name", ""));
            }
        }
        collect(root, all);
        std::multiset<std::string> furniture;
        std::map<std::string, int> staffOfRole;
        for (const auto& card : r.cards) {
            if (Text(card, "type") == "1") furniture.insert(Text(card, "name"));
            if (Text(card, "type") == "2") ++staffOfRole[RoleOf(Text(card, "name"))];
        }
        // Compares multisets, so a slot that is missing, extra or present twice fails. Renaming a
        // furniture card means renaming its slot in the scene bundle as well.
        EXPECT_EQ(slots, furniture) << "every furniture card has its slot under Level, named like it";
        // Exactly one active object may have the station's name. A second active one, for instance
        // a working part left switched on, makes the count 2.
        for (const auto& s : r.stations) EXPECT_EQ(all.count(Text(s, "name")), 1u) << Text(s, "name");
        for (const char* point : {"PlayerPoint", "GuestGeneratePoint", "EboxPoint", "HirePoint", "FoodPlacePoint",
                                  "PetGeneratePoint", "MoneyHeapPoint"}) {
            EXPECT_EQ(points.count(point), 1u) << point << " under Points";
        }
        const std::pair<const char*, const char*> standPoints[] = {
            {"Cook", "ChefStandPoint"}, {"Waiter", "WaiterStandPoint"}, {"Cash", "CashierStandPoint"}};
        for (const auto& [role, word] : standPoints) {
            int count = 0;
            // Each match adds 1. Two points whose names contain "ChefStandPoint" are enough for up
            // to two Cook cards, and spare points are allowed.
            for (const auto& n : points) count += Contains(n, word);
            EXPECT_GE(count, staffOfRole[role]) << word;
        }
    }
}

// The engine builds every scene of the served bundles without a complaint.
class BundledScenesTest : public GameFixture {};

TEST_F(BundledScenesTest, ServedSceneBundlesLoad) {
    // Restaurant scenes name object templates among the packaged files, as the game reads them.
    engine::ContentLoader::Of(*engine_).SetContentRoot((SourceDir() / "content").string());
    const fs::path verres = ServedDir() / "res" / "verres";
    int scenes = 0;
    // Walks all version folders, so older versions of a bundle that are still in the tree are
    // loaded and counted too.
    for (const auto& item : fs::recursive_directory_iterator(verres)) {
        if (!item.is_regular_file() || item.path().extension() != ".se") continue;
        const json bundle = ReadJson(item.path());
        ASSERT_TRUE(bundle.contains("scenes")) << item.path();
        for (const auto& [name, scene] : bundle["scenes"].items()) {
            // The scene object is created first because the loader fills an existing one. The name
            // of the scene is also the name its root object must have, which is checked after
            // loading.
            engine::Scene* into = engine_->scenes().CreateScene(name);
            std::string error;
            EXPECT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(scene.dump(), name, *into, &error))
                << item.path() << ": " << error;
            EXPECT_NE(engine::SceneObject::Find(name), nullptr) << "no root object " << name;
            ++scenes;
        }
    }
    // The count keeps an empty walk from passing. Adding a scene, or keeping a second version of
    // one, means changing this number.
    EXPECT_EQ(scenes, 5);  // the street and four restaurants
    // The log counts are taken once after the loop, so a warning or error from any of the scenes
    // fails here.
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(BundledTablesTest, ShieldWordsAndKeyEventsHaveTheirShape) {
    const json& shield = Entry("shield");
    ASSERT_TRUE(shield.is_object() && shield.contains("data") && shield["data"].is_string());
    // An empty text splits into one empty word, so empty data fails, and so does a stray comma at
    // either end or two in a row.
    for (const auto& word : Split(shield["data"].get<std::string>())) {
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(word.find(' '), std::string::npos) << word;
    }
    const json& keyevents = Entry("keyevents");
    // Fatal, because value() throws when it is called on something that is not an object.
    ASSERT_TRUE(keyevents.is_object());
    // The fallback is null, which is not an array, so a missing key fails just like one of the
    // wrong kind. The contents of the arrays are not checked.
    EXPECT_TRUE(keyevents.value("keyevents", json()).is_array());
    EXPECT_TRUE(keyevents.value("unlockmb", json()).is_array());
}

}  // namespace
