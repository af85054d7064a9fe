// The built game started twice against the built content server: its native call log holds the
// start-up analytics in order, the first run's as a new player's.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ContentServerProcess.h"
#include "support/GameRun.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kAnalytics = "com.quelvarith.pellucids.analytics.ThinkingAnalyticsManager";

using support::BinaryDir;
using support::GameRun;
using support::RunGame;

// The analytics reports of the run's call log, each "method name" (the event name for tracked
// events), with their parameters.
struct Sent {
    std::string what;
    nlohmann::ordered_json params;
};

std::vector<Sent> AnalyticsCalls(const std::filesystem::path& file) {
    std::vector<Sent> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto call = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(call.is_discarded()) << line;
        if (call.is_discarded() || call.value("class", "") != kAnalytics) continue;
        EXPECT_EQ(call.value("status", ""), "ok") << line;
        const std::string method = call.value("method", "");
        // The device list asks for the device's identifier at set-up; a question, no report.
        if (method == "GetDeviceId") continue;
        const auto& args = call["args"];
        Sent sent{method, nlohmann::ordered_json::object()};
        if (method == "SetTrackEvent") {
            sent.what += " " + args[0].get<std::string>();
            sent.params = nlohmann::ordered_json::parse(args[1].get<std::string>());
        } else if (method == "SetUserProperties" || method == "SetUserPropertiesOnce") {
            sent.params = nlohmann::ordered_json::parse(args[0].get<std::string>());
        }
        out.push_back(std::move(sent));
    }
    return out;
}

std::vector<std::string> Names(const std::vector<Sent>& calls) {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.what);
    return names;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& params) {
    std::vector<std::string> keys;
    for (const auto& item : params.items()) keys.push_back(item.key());
    return keys;
}

TEST(AnalyticsRun, StartUpPropertiesAndEventsReachTheCallLogInOrder) {
    const std::string tree = BinaryDir() + "/content-server";
    if (!std::filesystem::exists(tree + "/en_android/res/pkg/1/pkg.data"))
        GTEST_SKIP() << "the content-server tree is not built";
    support::ContentServerProcess server;
    const int port = server.Start(tree);
    ASSERT_GT(port, 0);
    TempFolder data;
    const std::string args =
        "--seconds 12 --data " + data.Path().string() + " --server http://127.0.0.1:" + std::to_string(port);
    const auto log = data.Path() / "native_calls.jsonl";

    const GameRun first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto calls = AnalyticsCalls(log);
    ASSERT_EQ(Names(calls), (std::vector<std::string>{"SetTrackEvent NewPlayer", "SetUserPropertiesOnce",
                                                      "SetUserProperties", "SetTrackEvent Game_Start"}))
        << first.output;
    EXPECT_EQ(Keys(calls[1].params), (std::vector<std::string>{"reg_time", "install_version"}));
    EXPECT_EQ(Keys(calls[2].params),
              (std::vector<std::string>{"login_time", "current_version", "cashnum", "diamond", "time_sum",
                                        "reward_sum", "interstital_sum", "ab_view"}));
    EXPECT_EQ(calls[2].params["current_version"], calls[1].params["install_version"]);
    EXPECT_GT(calls[3].params["loading_time"].get<double>(), 0.0);
    EXPECT_NE(first.output.find("SetTrackEvent=====Game_Start==={\"loading_time\":"), std::string::npos);
    // The device identifier the native layer answers is nowhere in the game's own output.
    EXPECT_EQ(first.output.find("standin-device-0001"), std::string::npos);

    // The second start is an old player's: no new-player event and no once-only properties.
    const GameRun second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Names(AnalyticsCalls(log)),
              (std::vector<std::string>{"SetUserProperties", "SetTrackEvent Game_Start"}))
        << second.output;
}

}  // namespace
