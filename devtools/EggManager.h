#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/LMonoSingleton.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "screens/EggManagerPort.h"

// The hidden gesture: while the settings screen is open, eight single-finger taps, each in the
// direction its entry of the direction list names from the one before (left, right, above,
// below; screen pixels, y up), with no pause over a second, reveal the screen's tool button for
// 3 s. Pressed while revealed it opens the test panel (the settings screen's own handler) and,
// with Remember, stays revealed at every later start (stored setting: product name + "_egg").
class EggManager : public LMonoSingleton<EggManager>, public EggManagerPort {
public:
    // The stored setting of the direction list: seven letters for taps 2 to 8, each "L", "R",
    // "U" or "D" (left of, right of, above, below the previous accepted tap).
    static constexpr const char* kDirectionsKey = "egg_directions";
    static constexpr const char* kDefaultDirections = "LRLRUDU";
    static constexpr float minTime = 1.0f;
    static constexpr float kRevealSeconds = 3.0f;

    bool EggShow = false;
    bool IsOn = false;
    engine::Handle<engine::Button> btnOpenEgg;
    // A scene value; false when the manager is made by code.
    bool Remember = false;
    float lasttime = 0.0f;
    std::vector<glm::vec2> InputRight;
    std::string savename = "0";

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // ---- EggManagerPort ----
    void InitEggManager(engine::Button* button) override;
    void SetWatching(bool on) override { IsOn = on; }

    void GetTouch();
    void Tap(float x, float y);
    void ShowEnter();
    void EggClick();
    engine::Routine HideEnter();
    void Clear() { InputRight.clear(); }

    // The direction list as stored, or the default (a warning) when the setting is not seven of
    // "L", "R", "U", "D".
    static std::string Directions();
    // Whether `next` lies in the direction `letter` names from `previous`; equal counts.
    static bool InDirection(char letter, const glm::vec2& previous, const glm::vec2& next);

private:
    bool Remembered() const;
    int clickListener_ = 0;
};
