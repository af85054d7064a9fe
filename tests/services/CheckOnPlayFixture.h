#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "support/PlayFixture.h"

// The play fixture with the served configuration switching the identity check on for every
// channel (the bundled one has it off); a test may change the configuration further.
class CheckOnPlayFixture : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        EditConfig([](nlohmann::ordered_json&) {});
    }
    void EditConfig(const std::function<void(nlohmann::ordered_json&)>& edit) {
        auto config = nlohmann::ordered_json::parse(*Served("en_android/game.json"));
        config["fcm"] = {{"moren", 1}};
        config["fcmver"] = {{"moren", 0}};
        edit(config);
        Serve("en_android/game.json", config.dump());
    }
};
