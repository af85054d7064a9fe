#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

// What a headless run did, said at its end. The events (guests served and paid, cards taken,
// screens opened) are counted from the lines the game logs when they happen, so the summary
// agrees with the log it ends; the balances (money, diamonds, coupons, keys) are read from the
// player's records at the end. Same seed and input, same summary.
class RunSummary {
public:
    // Listens to the log from now on.
    RunSummary();
    ~RunSummary();
    RunSummary(const RunSummary&) = delete;
    RunSummary& operator=(const RunSummary&) = delete;

    // One logged line; the constructor's listener feeds these in.
    void Hear(std::string_view line);

    struct Restaurant {
        std::string scene;
        int served = 0;
        int paid = 0;
    };
    // The restaurants in the order their first guest was served or paid.
    const std::vector<Restaurant>& restaurants() const { return restaurants_; }
    int cardsTaken() const { return cardsTaken_; }
    int screensOpened() const { return screensOpened_; }

    // The summary, each line starting "Run summary:"; the balances from the running game.
    std::vector<std::string> Lines(engine::Engine& game) const;
    // Lines() to the log, then where the run's files are.
    void Write(engine::Engine& game) const;

private:
    Restaurant& At(std::string_view scene);

    std::vector<Restaurant> restaurants_;
    int cardsTaken_ = 0;
    int screensOpened_ = 0;
    int subscription_ = 0;
};
