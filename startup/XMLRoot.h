#pragma once

#include "core/DateTime.h"
#include "engine/Component.h"
#include "engine/Handle.h"

// The remote-configuration loader on the root object. It holds the two anchors of the game
// clock (Fun::GetServerDate).
class XMLRoot : public engine::Component {
public:
    // The registered loader; null before OnInit or once it is destroyed.
    static XMLRoot* inst() { return _instance.Get(); }
    // Registers this component as inst.
    XMLRoot* OnInit();

    // The device's local time when the loader was made; the server's "Date" once a reply brings one.
    DateTime serverTime = DateTime::Now();
    // Engine game time at which the configuration reply arrived; 0 until then.
    float startTime = 0.0f;

private:
    static inline engine::Handle<XMLRoot> _instance;
};
