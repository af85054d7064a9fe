#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

class CWebRequest;
class NetLiving;

// The component on the root object of the first scene: it owns the root services. Here only what
// the player data and the loaders reach: the upload component, the account facade, the device
// memory and the hand-off once the base resources are in.
class gameRoot : public engine::Component {
public:
    // The registered root; null before its creation step or once it is destroyed.
    static gameRoot* inst() { return _instance.Get(); }

    // Registers as inst and reads the device memory.
    void Awake() override;

    // The upload component on the root object.
    engine::Handle<CWebRequest> webRequest;
    // The account facade; null until the remote configuration is applied.
    std::shared_ptr<NetLiving> HeroPlayer;
    // Device system memory in MB, read at creation.
    int mem = 0;
    // The advertising account id from the native layer; "" until it arrives.
    std::string googleId;
    // Set when the table package has been processed.
    bool _resLoadFinish = false;

    // At most 1024 MB of system memory.
    bool MemLite() const { return mem <= 1024; }
    // Called once by the base-resource routine when the localisation table has been handled.
    void InitUIRes();
    // How often InitUIRes ran.
    int initUIResCalls = 0;

private:
    static inline engine::Handle<gameRoot> _instance;
};
