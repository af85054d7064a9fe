#include <gtest/gtest.h>

#include "platform/HeadlessOptions.h"

using platform::HeadlessOptions;

namespace {

TEST(HeadlessOptions, ParsesEveryOption) {
    std::string error;
    auto o = HeadlessOptions::Parse({"--content", "c", "--data=d", "--seconds", "12.5", "--seed", "-7", "--realtime",
                                     "--log", "l.txt", "--frames", "300", "--input", "i.json", "--server", "http://x"},
                                    error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->contentFolder, "c");
    EXPECT_EQ(o->dataFolder, "d");
    EXPECT_DOUBLE_EQ(*o->seconds, 12.5);
    EXPECT_EQ(o->seed, -7);
    EXPECT_TRUE(o->realtime);
    EXPECT_EQ(o->logFile, "l.txt");
    EXPECT_EQ(*o->frames, 300);
    EXPECT_EQ(o->inputFile, "i.json");
    EXPECT_EQ(o->serverBase, "http://x");
}

TEST(HeadlessOptions, RejectsBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "abc"}, {"--seconds", "-1"}, {"--seconds", "nan"}, {"--frames", "1.5"},
        {"--seed", "99999999999"}, {"--content"}, {"--bogus"}, {"--frames", "10x"},
        // An empty path or address is refused rather than taken as "the default".
        {"--data", ""}, {"--data="}, {"--content", ""}, {"--content="}, {"--server", ""}, {"--server="},
        {"--log", ""}, {"--input="},
    };
    for (auto& args : bad) {
        std::string error;
        EXPECT_FALSE(HeadlessOptions::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HeadlessOptions, DefaultsAreReproducible) {
    std::string error;
    auto o = HeadlessOptions::Parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->seed, 1);
    EXPECT_FALSE(o->seconds);
    EXPECT_FALSE(o->realtime);
}

}  // namespace
