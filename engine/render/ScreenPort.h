#pragma once

namespace engine {

// The device screen the cameras map to, kept by the UI module above (engine/ui/Screen), which binds
// the receiver. The base is a screen of no size.
class ScreenPort {
public:
    virtual ~ScreenPort() = default;
    virtual int width() const { return 0; }
    virtual int height() const { return 0; }
    virtual void SetResolution(int, int) {}
};

}  // namespace engine
