#pragma once

// The analytics event catalogue. Here only the calls of the player state and the economy.
class TDAnalytic {
public:
    // Marks this run as serving a new player and sends the event "NewPlayer".
    static void NewPlayer();
    // For a new player only: the once-only properties "reg_time" and "install_version".
    static void SetUserPropertiesOnce();
    // Once per 300 counted seconds of play; sends nothing.
    static void ReportGameData() {}

    static bool isNewPlayer() { return newPlayer_; }
    // A new run has not met a new player yet.
    static void ResetNewPlayer() { newPlayer_ = false; }

private:
    static inline bool newPlayer_ = false;
};
