#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

// The root object's component. For now only what the resource loaders read of it: the device
// memory, the low-memory test and the hand-off once the base resources are in.
class gameRoot : public engine::Component {
public:
    static gameRoot* inst() { return _instance.Get(); }

    void Awake() override;

    // At most 1024 MB of system memory.
    bool MemLite() const { return mem <= 1024; }
    // Called once by the base-resource routine when the localisation table has been handled.
    void InitUIRes();

    // Device system memory in MB, read at creation.
    int mem = 0;
    // Set when the table package has been processed.
    bool _resLoadFinish = false;
    // How often InitUIRes ran.
    int initUIResCalls = 0;

private:
    static inline engine::Handle<gameRoot> _instance;
};
