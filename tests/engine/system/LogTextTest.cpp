/*
 * Checks two helpers that keep the log short: LogText::Cut trims an overlong name without
 * splitting a UTF-8 character, and RepeatedWarnings shows the first few warnings of each kind and
 * then a single count of the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/system/LogText.h"
#include "engine/system/RepeatedWarnings.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

TEST(LogText, ALongNameIsCutAtACharacterWithItsFullLength) {
    // `max` limits the bytes kept, and the "... (N bytes)" note comes on top of it. N is the
    // length of the whole text: 19 + 2 + 1 = 22 for "inside a character".
    struct Case {
        const char* name;
        std::string text;
        std::size_t max;
        std::string cut;
    } cases[] = {
        {"short", "Canvas/Button", 20, "Canvas/Button"},
        {"exactly the limit", std::string(20, 'a'), 20, std::string(20, 'a')},
        {"one over", std::string(21, 'a'), 20, std::string(20, 'a') + "... (21 bytes)"},
        // "é" is two bytes: the cut goes back to its first byte rather than split it.
        {"inside a character", std::string(19, 'a') + "\xC3\xA9" + "b", 20, std::string(19, 'a') + "... (22 bytes)"},
        {"after a character", std::string(18, 'a') + "\xC3\xA9" + "b", 20,
         std::string(18, 'a') + "\xC3\xA9... (21 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogText::Cut(c.text, c.max), c.cut) << c.name;
    EXPECT_EQ(LogText::Cut(std::string(8'000'000, 'x')).size(),
              LogText::kMaxName + std::string("... (8000000 bytes)").size());
}

using RepeatedWarningsTest = EngineFixture;

TEST_F(RepeatedWarningsTest, EachKindShowsItsFirstFewThenOneCount) {
    {
        // The inner block matters: the count of hidden warnings is logged when `warnings` is
        // destroyed, so the checks must come after its end.
        RepeatedWarnings warnings("input.json");
        for (int i = 0; i < 100'000; ++i) warnings.Warn("unknown member", "input.json: m" + std::to_string(i));
        warnings.Warn("no field", "input.json: the only one of its kind");
    }
    // The 2 are the lone "no field" warning and the one summary line. Ten are shown, m0 to m9,
    // which leaves 100000 - 10 = 99990 for the summary.
    EXPECT_EQ(CountLogs(LogType::Warning), static_cast<int>(RepeatedWarnings::kShownPerKind) + 2);
    EXPECT_TRUE(Logged(LogType::Warning, "input.json: m9"));
    EXPECT_FALSE(Logged(LogType::Warning, "input.json: m10"));
    EXPECT_TRUE(Logged(LogType::Warning, "input.json: the only one of its kind"));
    EXPECT_TRUE(Logged(LogType::Warning, "input.json: 99990 more warnings of the kind \"unknown member\" not shown"));
    EXPECT_FALSE(Logged(LogType::Warning, "of the kind \"no field\""));
}

}  // namespace
