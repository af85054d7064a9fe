#pragma once

// The restaurant map (screens/UISceneSelect). Without one it counts as hidden.
class SceneSelectPort {
public:
    virtual ~SceneSelectPort() = default;

    virtual bool Active() const { return false; }
    virtual void Hide() {}
};
