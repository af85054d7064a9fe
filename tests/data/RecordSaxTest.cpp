#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/RecordJson.h"
#include "data/RecordSax.h"
#include "data/SceneCard.h"
#include "data/SceneFoodLevel.h"
#include "engine/system/BoundedJson.h"

namespace {

// The rows as the tree reader makes them, or nothing where it refuses the text.
template <class R>
std::optional<std::vector<R>> TreeRows(const std::string& text) {
    auto json = engine::BoundedJson::Parse<Json>(text);
    if (!json || !json->is_array()) return std::nullopt;
    std::vector<R> rows;
    for (const Json& item : *json) {
        R row;
        if (!RecordJson::Read(item, row)) return std::nullopt;
        rows.push_back(std::move(row));
    }
    return rows;
}

template <class R>
std::string Dump(const std::vector<R>& rows) {
    return RecordJson::Write(rows).dump();
}

std::string Nested(int levels, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

// What the stream reads is exactly what the tree reader reads.
TEST(RecordSax, StreamedRowsEqualTheTreeReadersRows) {
    const std::vector<std::string> texts = {
        R"([])",
        R"([{"sceneName": "scene1", "sceneId": "1", "cardData": [{"id": "1", "name": "Chair", "type": "2",
             "rare": "1", "father": "", "num": "30", "icon": "chair", "LEVEL": "1", "bind": ""}]}])",
        // numbers and true/false in text columns become their texts
        R"([{"sceneName": "s", "cardData": [{"id": 7, "num": -3, "rare": 2.50, "type": 1e2, "bind": true,
             "icon": 18446744073709551615, "father": 0.1, "LEVEL": false}]}])",
        // null keeps the default; a null row or element is a default one
        R"([{"sceneName": null, "cardData": [null, {"id": null, "name": "n"}]}, null])",
        // members the rows lack are skipped, however they are nested
        R"([{"extra": {"a": [1, {"b": [[], {}]}], "c": null}, "sceneName": "s", "more": [{"id": "x"}],
             "cardData": [{"unknown": {"id": "no"}, "id": "yes"}]}])",
        // members out of their declared order, texts with escapes
        R"([{"cardData": [{"bind": "b", "id": "i"}], "sceneId": "2", "sceneName": "s\"\u00e9\n"}])",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto tree = TreeRows<SceneCard>(text);
        ASSERT_TRUE(tree);
        std::vector<SceneCard> rows;
        ASSERT_TRUE(RecordSax::ReadList(text, rows));
        EXPECT_EQ(Dump(rows), Dump(*tree));
    }

    const std::string food = R"([{"sceneName": "s", "foodData": [{"id": "1", "time": "3,3", "levelData":
        [{"level": "1", "cost": 100, "effect_num": 1.5}, {"level": "2", "cost": "200"}]}]}])";
    std::vector<SceneFoodLevel> foodRows;
    ASSERT_TRUE(RecordSax::ReadList(food, foodRows));
    EXPECT_EQ(Dump(foodRows), Dump(*TreeRows<SceneFoodLevel>(food)));
    ASSERT_EQ(foodRows.at(0).foodData.at(0).levelData.size(), 2u);
    EXPECT_EQ(foodRows[0].foodData[0].levelData[0].cost, "100");
}

// The stream gives up on everything out of the ordinary, so that the tree reader reports it in
// its own words: faults, and texts whose reading a stream could get wrong.
TEST(RecordSax, GivesUpOnWhatItCannotReadAsTheTreeWould) {
    const std::string deepOk = "[{\"x\": " + Nested(62) + "}]";  // 64 levels in all
    const std::string tooDeep = "[{\"x\": " + Nested(63) + "}]";
    std::string tooMany = "[{\"x\": [0";
    for (std::size_t i = 0; i < engine::BoundedJson::kMaxValues; ++i) tooMany += ",0";
    tooMany += "]}]";
    struct Case {
        std::string text;
        const char* why;
    };
    const std::vector<Case> cases = {
        {R"([{"sceneName": "s"})", "cut short"},
        {R"([{"sceneName": "s"}] x)", "text after the list"},
        {R"([{"sceneName": "s",}])", "syntax"},
        {R"({"sceneName": "s"})", "an object, not a list"},
        {R"("text")", "a text, not a list"},
        {R"(null)", "null, not a list"},
        {R"(1e999)", "a number too large"},
        {R"([{"sceneName": {}}])", "an object in a text column"},
        {R"([{"sceneName": ["s"]}])", "a list in a text column"},
        {R"([{"cardData": "x"}])", "a text in a list column"},
        {R"([{"cardData": {}}])", "an object in a list column"},
        {R"(["row"])", "a text for a row"},
        {R"([[]])", "a list for a row"},
        {R"([{"cardData": ["x"]}])", "a text for a card"},
        {R"([{"sceneName": "a", "sceneName": "b"}])", "a member twice: the tree keeps the last"},
        {R"([{"cardData": [{"id": "1"}], "cardData": [{"id": "2"}]}])", "a list member twice"},
        {tooDeep, "nested deeper than the tree reader allows"},
        {tooMany, "more values than the tree reader allows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<SceneCard> rows;
        EXPECT_FALSE(RecordSax::ReadList(c.text, rows));
    }
    // The caps are the tree reader's, not tighter.
    std::vector<SceneCard> rows;
    EXPECT_TRUE(engine::BoundedJson::Parse<Json>(deepOk));
    EXPECT_TRUE(RecordSax::ReadList(deepOk, rows));
    EXPECT_FALSE(engine::BoundedJson::Parse<Json>(tooDeep));
    EXPECT_FALSE(engine::BoundedJson::Parse<Json>(tooMany));
}

}  // namespace
