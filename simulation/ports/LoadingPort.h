#pragma once

// The loading screen of a scene switch (screens/UILoading). Without one it counts as hidden.
class LoadingPort {
public:
    virtual ~LoadingPort() = default;

    virtual bool Active() const { return false; }
    virtual void Open() {}
    // The bar, 0..1.
    virtual void RefreshProgress(float) {}
    virtual void Hide() {}
};
