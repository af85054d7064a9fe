#pragma once

// The restaurant map (UISceneSelect, to come).
class SceneSelectPort {
public:
    virtual ~SceneSelectPort() = default;

    virtual void Hide() {}
};
