// The one reader of outside JSON: depth and size bounds, every parser exception as a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/BundleContent.h"
#include "engine/input/InputScript.h"
#include "engine/system/BoundedJson.h"

namespace {

using engine::BoundedJson;

TEST(BoundedJson, RefusesWhatTheFormatsNeverHoldAndSaysWhereAndWhy) {
    struct Case {
        const char* name;
        std::string text;
        // A part of the expected message is enough, as the check searches for it inside the whole
        // error.
        const char* error;  // empty: accepted
    };
    // Nesting errors give the offset from 0: after 64 brackets the 65th is at byte 64. In the
    // 1e400 case the count starts at 1 and byte 11 is the last digit of the number.
    const std::vector<Case> cases{
        {"64 levels", std::string(64, '[') + std::string(64, ']'), ""},
        {"65 levels", std::string(65, '[') + std::string(65, ']'), "at byte 64: nested deeper than 64 levels"},
        {"65,000 levels", std::string(65000, '['), "at byte 64: nested deeper than 64 levels"},
        {"brackets inside a text do not count", R"(["[[[[)" + std::string(100, '[') + R"("])", ""},
        {"objects count too", std::string(40, '[') + [] {
             std::string s;
             // Lists and objects share one depth count: 40 lists and 30 objects make 70 levels,
             // and the 25th object is the one that passes 64.
             for (int i = 0; i < 30; ++i) s += R"({"a":)";
             return s;
         }(), "nested deeper than 64 levels"},
        {"1e400", R"({"a": 1e400})", "at byte 11: number overflow parsing '1e400'"},
        {"a 400-digit integer", "[" + std::string(400, '7') + "]", "number overflow parsing"},
        {"a syntax error", R"({"a": })", "parse error at line 1, column 7: syntax error"},
        {"bad UTF-8", "[\"\xff\"]", "invalid string"},
        {"too many values", "[" + [] {
             std::string s;
             // The loop runs one time more than the limit and the closing text adds another zero,
             // so the list is over the limit by two.
             for (std::size_t i = 0; i <= BoundedJson::kMaxValues; ++i) s += "0,";
             return s;
         }() + "0]",
         "more than 524288 values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto parsed = BoundedJson::Parse(c.text, &error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(parsed) << error;
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // Some inputs are tens of thousands of bytes long, so a message that quoted them would
            // break this bound.
            EXPECT_LT(error.size(), 300u) << "the message never holds the input";
        }
    }
}

TEST(BoundedJson, DescribesAValueWithoutDumpingIt) {
    // With exceptions turned off, the JSON library returns a discarded value for a number that
    // overflows. Describe must cope with that too, although it is none of the ordinary JSON types.
    const auto big = nlohmann::json::parse("[" + std::string(10000, '1') + "]", nullptr, false);
    EXPECT_EQ(BoundedJson::Describe(nlohmann::json::array({1, 2})), "a list");
    EXPECT_EQ(BoundedJson::Describe(nlohmann::json::object()), "an object");
    EXPECT_EQ(BoundedJson::Describe(nlohmann::json(5)), "5");
    // A short value such as 5 is shown as it is, but a long text has to be cut: 100,000 characters
    // come out as fewer than 120.
    EXPECT_LT(BoundedJson::Describe(nlohmann::json(std::string(100000, 'x'))).size(), 120u);
    EXPECT_LT(BoundedJson::Describe(big).size(), 120u);
}

// The readers built on it: a number too large or a deep text is an error, never an exception.
TEST(BoundedJson, EachReaderReportsInsteadOfThrowing) {
    // The two texts fail in different ways, one by a number that does not fit and one by depth.
    for (const std::string& text :
         {std::string(R"({"actions": [{"at": 1e400, "do": "pause"}]})"), std::string(65000, '[')}) {
        std::string error;
        // The inner check requires the parse to fail and the outer one that it does so without
        // throwing. The reader puts the source name it was given in front of the parser's message.
        EXPECT_NO_THROW(EXPECT_FALSE(engine::InputScript::Parse(text, "input.json", error)));
        EXPECT_NE(error.find("input.json: not valid JSON: at byte "), std::string::npos) << error;
        engine::BundleContent content;
        // Cleared so that the second reader's message is judged without text left by the first.
        error.clear();
        EXPECT_NO_THROW(EXPECT_FALSE(engine::BundleContent::Parse(text, "bundle:x", content, error)));
        EXPECT_NE(error.find("bundle:x: not valid JSON: at byte "), std::string::npos) << error;
    }
}

}  // namespace
