// The built game plays the bundled input script of the first minutes against the built content
// server on 127.0.0.1: from a new save the first pieces are placed, the tutorial's first guest
// served, the card draw taken and four guests in all served and paid, as its log shows; --strict,
// so that a tap the screens no longer answer fails the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ContentServerProcess.h"
#include "support/GameRun.h"
#include "support/TempFolder.h"

namespace {

using support::BinaryDir;
using support::ContentServerProcess;

TEST(FirstMinutesRun, TheBundledScriptServesThreeGuestsWhoPay) {
    const std::string tree = BinaryDir() + "/content-server";
    if (!std::filesystem::exists(tree + "/en_android/res/pkg/1/pkg.data")) GTEST_SKIP() << "the content-server tree is not built";
    const char* source = std::getenv("RESTAURANT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string script = std::string(source) + "/content/input/first-minutes.json";
    ContentServerProcess server;
    const int port = server.Start(tree);
    ASSERT_GT(port, 0);
    TempFolder data;
    const support::GameRun run = support::RunGame("--seconds 180 --strict --data " + data.Path().string() +
                                                  " --server http://127.0.0.1:" + std::to_string(port) +
                                                  " --input " + script);
    const std::string& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    EXPECT_NE(output.find("Input script: all "), std::string::npos) << "every action ran";
    // Each payment leaves the dish and the amount paid.
    EXPECT_GE(run.Count("当前食物类型："), 3) << "three guests paid";
    EXPECT_EQ(run.Count("[Error]"), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

}  // namespace
