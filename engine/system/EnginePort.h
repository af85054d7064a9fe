#pragma once

namespace engine {

// What the application asks of the running engine, which sits above it (the frame module binds
// the receiver). The base answers as when no engine is running.
class EnginePort {
public:
    virtual ~EnginePort() = default;
    virtual bool running() const { return false; }
    virtual void Quit() {}
    virtual void SendApplicationPause(bool) {}
    virtual void SendApplicationFocus(bool) {}
    virtual int targetFrameRate() const { return -1; }
    virtual void SetTargetFrameRate(int) {}
};

}  // namespace engine
