/*
 * Checks what the logging helpers of Fun and ColorDebug hand to the engine log. Both tables pair a
 * small writer function with the expected result, and a LogCapture made afresh for each row
 * collects the entries. Fun::Log puts "Print:" in front while errors and warnings pass unchanged;
 * the ColorDebug helpers wrap their content in a colour tag and write at the plain Log level.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "core/ColorDebug.h"
#include "core/Fun.h"

namespace {

using engine::LogType;

TEST(FunLogging, EntriesCarryTheirTypeAndText) {
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so each row can call
        // Log with its own argument type and still fit one table.
        void (*write)();
        LogType type;
        const char* text;
    };
    // nullptr and a null const char* are separate rows because they have different types and may
    // select different overloads; both must end as empty text.
    const Case cases[] = {
        {"info text", [] { Fun::Log("加载完成==="); }, LogType::Log, "Print:加载完成==="},
        {"info null", [] { Fun::Log(nullptr); }, LogType::Log, "Print:"},
        {"info null C string", [] { Fun::Log(static_cast<const char*>(nullptr)); }, LogType::Log, "Print:"},
        {"info integer", [] { Fun::Log(5); }, LogType::Log, "Print:5"},
        {"info float", [] { Fun::Log(2.5f); }, LogType::Log, "Print:2.5"},
        {"info json", [] { Fun::Log(nlohmann::json{{"a", 1}}); }, LogType::Log, "Print:{\"a\":1}"},
        {"error unchanged", [] { Fun::LogError("存档失败"); }, LogType::Error, "存档失败"},
        {"error null", [] { Fun::LogError(nullptr); }, LogType::Error, ""},
        {"warning unchanged", [] { Fun::LogWarning(std::string("w")); }, LogType::Warning, "w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.write();
        // The capture began empty in this pass, so a size of one means the call wrote a single
        // entry. ASSERT stops here before entries[0] could be read from an empty vector.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].type, c.type);
        EXPECT_EQ(log.entries[0].text, c.text);
    }
}

TEST(ColorDebug, WrapsContentInItsColourTag) {
    struct Case {
        void (*write)(const char*);
        const char* tag;
    };
    const Case cases[] = {
        {[](const char* s) { ColorDebug::LogByRed(s); }, "<color=#FF0000>"},
        {[](const char* s) { ColorDebug::LogByGreen(s); }, "<color=#00FF1E>"},
        {[](const char* s) { ColorDebug::LogByOrange(s); }, "<color=#FFAC00>"},
        {[](const char* s) { ColorDebug::LogByBlue(s); }, "<color=#004DFF>"},
        {[](const char* s) { ColorDebug::LogByPurple(s); }, "<color=#FF00EB>"},
        {[](const char* s) { ColorDebug::LogByGray(s); }, "<color=#797979>"},
        {[](const char* s) { ColorDebug::LogBySkyBlue(s); }, "<color=#48E5D9>"},
        {[](const char* s) { ColorDebug::LogByPick(s); }, "<color=#F387C9>"},
        {[](const char* s) { ColorDebug::LogByWhite(s); }, "<color=#FFFFFF>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        LogCapture log;
        c.write("guest");
        // Null content still writes an entry, with the opening and closing tag and nothing between
        // them.
        c.write(nullptr);
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[0].type, LogType::Log);
        EXPECT_EQ(log.entries[0].text, std::string(c.tag) + "guest</color>");
        EXPECT_EQ(log.entries[1].text, std::string(c.tag) + "</color>");
    }
}

TEST(ColorDebug, NonTextContentIsWrittenInItsTextForm) {
    LogCapture log;
    ColorDebug::LogByOrange(42);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "<color=#FFAC00>42</color>");
}

}  // namespace
