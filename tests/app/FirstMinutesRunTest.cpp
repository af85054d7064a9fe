// The built game plays the bundled input script of the first minutes against the built content
// server on 127.0.0.1: from a new save the first pieces are placed, the tutorial's first guest
// served, the card draw taken and three guests in all served and paid, as its log shows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ContentServerProcess.h"
#include "support/TempFolder.h"

namespace {

using support::BinaryDir;
using support::ContentServerProcess;

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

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
    const std::string command = BinaryDir() + "/restaurant --seconds 180 --data " + data.Path().string() +
                                " --server http://127.0.0.1:" + std::to_string(port) + " --input " + script + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    EXPECT_NE(output.find("Input script: all "), std::string::npos) << "every action ran";
    // Each payment leaves the dish and the amount paid.
    EXPECT_GE(Count(output, "当前食物类型："), 3) << "three guests paid";
    EXPECT_EQ(Count(output, "[Error]"), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

}  // namespace
