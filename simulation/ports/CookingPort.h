#pragma once

class Station;
namespace engine {
class RectTransform;
}

// The restaurant's calls to the cooking list (screens/UICooking), for the player's stations and
// hand cooking. Without one it counts as hidden and a call does nothing.
class CookingPort {
public:
    virtual ~CookingPort() = default;

    virtual void Open() {}
    virtual void ShowFoodRequest() {}
    virtual void ShowProgress(Station*, float) {}
    virtual void Hide() {}
    virtual bool Active() const { return false; }
    // The first dish entry, for the tutorial's mask.
    virtual engine::RectTransform* GetGuideFood() { return nullptr; }
};
