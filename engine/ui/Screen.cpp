/*
 * Keeps the device screen's size, safe area and density in one process-wide state that the static
 * accessors read. Setters refuse bad input with an error and leave the state untouched; accepted
 * changes raise the version, so a reader can compare numbers instead of values. At static
 * initialisation it also binds an adapter, through which users of the screen port reach the same
 * state.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ScreenPort.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

// The cameras map to this screen.
class DeviceScreen final : public ScreenPort {
public:
    int width() const override { return Screen::width(); }
    int height() const override { return Screen::height(); }
    void SetResolution(int width, int height) override { Screen::SetResolution(width, height); }
};
// The adapter is never deleted, so the bound reference stays valid until the process ends.
const bool deviceScreenBound = ModulePort<ScreenPort>::Bind(*new DeviceScreen);

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;

struct State {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    Rect safeArea{0.0f, 0.0f, static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
    float dpi = 0.0f;
    unsigned version = 1;
};

// Created on the first call, so static initialisers elsewhere can use Screen before this file's
// own globals are set up.
State& state() {
    static State s;
    return s;
}

Rect FullScreen(int w, int h) { return {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)}; }

// Clamps both edges rather than the size: x -50 with width 200 becomes x 0 with width 150. A rect
// wholly outside ends with a zero side, which callers must check.
Rect Clip(const Rect& r, int w, int h) {
    const float x0 = std::clamp(r.x, 0.0f, static_cast<float>(w));
    const float y0 = std::clamp(r.y, 0.0f, static_cast<float>(h));
    const float x1 = std::clamp(r.x + r.width, 0.0f, static_cast<float>(w));
    const float y1 = std::clamp(r.y + r.height, 0.0f, static_cast<float>(h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
Rect Screen::safeArea() { return state().safeArea; }
float Screen::dpi() { return state().dpi; }
unsigned Screen::version() { return state().version; }

void Screen::SetResolution(int w, int h) {
    if (w < 1 || h < 1) {
        Log::Error("Screen.SetResolution: refused " + std::to_string(w) + " x " + std::to_string(h) +
                   " (both sides must be at least 1 pixel)");
        return;
    }
    State& s = state();
    if (s.width == w && s.height == h) return;
    // Must be tested before the size is overwritten, as it compares with the old full screen.
    const bool full = s.safeArea == FullScreen(s.width, s.height);
    s.width = w;
    s.height = h;
    s.safeArea = full ? FullScreen(w, h) : Clip(s.safeArea, w, h);
    // An area at x 1000 to 1080 has both edges clamped to 800 on an 800 wide screen, leaving no
    // width.
    if (s.safeArea.width <= 0.0f || s.safeArea.height <= 0.0f) s.safeArea = FullScreen(w, h);
    ++s.version;
}

void Screen::SetSafeArea(const Rect& area) {
    State& s = state();
    const Rect clipped = Clip(area, s.width, s.height);
    // The finite checks are needed because a NaN width compares false with <= 0 and would pass.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || clipped.width <= 0.0f || clipped.height <= 0.0f) {
        Log::Error("Screen.SetSafeArea: refused an area that leaves nothing of the screen");
        return;
    }
    if (clipped == s.safeArea) return;
    s.safeArea = clipped;
    ++s.version;
}

void Screen::SetDpi(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("Screen.SetDpi: refused a negative or non-finite density");
        return;
    }
    state().dpi = value;
    ++state().version;
}

void Screen::Reset() {
    // A fresh State restarts at version 1, which a reader may have cached already, so the count
    // carries on from the old one.
    const unsigned v = state().version;
    state() = State{};
    state().version = v + 1;
}

}  // namespace engine
