#pragma once

// The street HUD (screens/UIOutScene).
class OutSceneHudPort {
public:
    virtual ~OutSceneHudPort() = default;

    virtual void Open() {}
    virtual void Hide() {}
};
