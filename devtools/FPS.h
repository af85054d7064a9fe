#pragma once

#include <string>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The frame-rate meter the scene places (nothing in the code makes it; the root object's `fps`
// refers to it): every `updateInterval` seconds the mean of the frames' rates goes to the player
// state's first-start graphics-quality test. With `showFps` it shows an overlay of the rate, the
// quality level and the clock, and two debug buttons, through the immediate-mode debug interface.
class FPS : public engine::Component {
public:
    static FPS* inst() { return _instance.Get(); }

    float updateInterval = 0.5f;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.5f;
    float fpsNum = 0.0f;
    std::string fpsTxt;
    // The overlay's button background; a scene value (nothing is drawn here).
    std::string btnbg;
    bool showFps = false;
    // The overlay's text sizes: the rate line and the buttons.
    int fpsfontSize = 52;
    int btnfontSize = 30;
    float gettimeout = 0.0f;
    std::string times;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // One frame of `duration` scaled seconds at that time scale. A frame of no time (time scale
    // 0) or of no finite length counts nothing; only a finite rate is handed on.
    void jisuanFPS(float duration, float timeScale);
    // Each frame: the frame just ended.
    void jisuanFPS();

    // The overlay's buttons: "GMTool" asks the dormant screen stack, "平滑" collects garbage.
    static constexpr const char* kToolButton = "GMTool";
    static constexpr const char* kSmoothButton = "平滑";
    int gmToolPresses = 0;

private:
    void OnGUI();
    int guiPass_ = 0;
    static inline engine::Handle<FPS> _instance;
};
