#pragma once

#include <string>

// The offer of a locked restaurant at its street door (screens/UIUnlockScene). Without one it
// counts as hidden and no restaurant was just bought.
class UnlockScenePort {
public:
    virtual ~UnlockScenePort() = default;

    virtual bool Active() const { return false; }
    virtual void Open(const std::string& sceneName);
    // A restaurant was just bought; cleared once its first entry is told.
    virtual bool FirstUnlockPending() const { return false; }
    virtual void ClearFirstUnlock() {}
};
