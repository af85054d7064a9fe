#pragma once

// What the services ask of the root object (startup/gameRoot). Without one nothing happens.
class GameRootPort {
public:
    virtual ~GameRootPort() = default;
    // The resources-loaded flag: the loading routine may go on to the restaurant's set-up.
    virtual void SetResLoadFinish() {}
    // Saves the player record and quits the application.
    virtual void ExitApp() {}
};
