/*
 * Measures the frame rate and optionally draws it in a debug overlay. Each Update adds one frame's
 * rate to a running sum; when the interval has run out, the mean goes to the player state and the
 * sum starts again. Update also prepares the overlay text, which OnGUI draws through a pass that
 * exists only while the component is enabled.
 */
#include "devtools/FPS.h"

#include <cmath>

#include "core/CFunc.h"
#include "core/FunManager.h"
#include "core/TextFormat.h"
#include "core/UIMgr.h"
#include "data/NetLiving.h"
#include "data/UserData.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/QualitySettings.h"
#include "engine/ui/DebugGui.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FPS>("FPS")
                            .Field("updateInterval", &FPS::updateInterval)
                            .Field("btnbg", &FPS::btnbg)
                            .Field("showFps", &FPS::showFps)
                            .Done();
}

void FPS::Awake() {
    _instance = this;
    timeleft = updateInterval;
}

void FPS::OnEnable() {
    guiPass_ = engine::DebugGui::AddPass(this, [this] { OnGUI(); });
}

void FPS::OnDisable() {
    // The pass's callback holds a plain pointer to this object, so it must not outlive it.
    engine::DebugGui::RemovePass(guiPass_);
    guiPass_ = 0;
}

void FPS::OnDestroy() {
    // A meter that woke later has replaced the handle, and its entry must stay.
    if (_instance.Get() == this) _instance.Reset();
}

void FPS::Update() { jisuanFPS(); }

void FPS::jisuanFPS() { jisuanFPS(engine::Time::deltaTime(), engine::Time::timeScale()); }

void FPS::jisuanFPS(float duration, float timeScale) {
    // At time scale 0 a frame takes no game time; its rate would be a division by zero.
    if (duration > 0.0f && std::isfinite(duration) && std::isfinite(timeScale)) {
        // Dividing the time scale by the scaled duration gives the unscaled rate: 0.04 s at scale
        // 2 is 50 frames per second.
        const float rate = timeScale / duration;
        if (std::isfinite(rate)) {
            timeleft -= duration;
            accum += rate;
            ++frames;
        }
    }
    if (timeleft <= 0.0f && frames > 0) {
        // The mean of the rates, not frames over time: one frame at 50 and one at 100 give 75.
        fpsNum = accum / static_cast<float>(frames);
        accum = 0.0f;
        frames = 0;
        timeleft = updateInterval;
        // The cast drops the fraction, so 59.9 is handed on as 59 while the overlay rounds it to
        // 60.
        if (std::isfinite(fpsNum) && NetLiving::hero())
            if (UserData* user = UserData::inst().get()) user->WriteFps(static_cast<int>(fpsNum));
    }
    // The averaging above runs with the overlay off as well, because the player state needs it.
    if (!showFps) return;
    const float now = engine::Time::realtimeSinceStartup();
    // The clock text is rebuilt about once a second; gettimeout starts at 0, so the first pass
    // fills it.
    if (now >= gettimeout) {
        gettimeout = now + 1.0f;
        if (const FunManager* clock = FunManager::Instance())
            times = std::to_string(clock->TimeType()) + "," + CFunc::DateTime2Str(clock->GetServerDateTime());
    }
    fpsTxt = "FPS:" + std::to_string(static_cast<long long>(std::lround(fpsNum))) +
             " , Quality:" + std::to_string(engine::QualitySettings::GetQualityLevel()) + " , t:" + times + " ";
}

void FPS::OnGUI() {
    if (!showFps) return;
    engine::DebugGui::Label(fpsTxt);
    // No screen of that name exists and the screen stack is not started; the press opens nothing.
    if (engine::DebugGui::Button(kToolButton)) {
        ++gmToolPresses;
        if (UIMgr* stack = UIMgr::inst()) stack->OnOpen(kToolButton);
    }
    engine::DebugGui::Button(kSmoothButton);
}
