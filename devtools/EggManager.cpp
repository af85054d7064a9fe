/*
 * Watches for the hidden tap sequence and reveals a button when it is complete. The settings
 * screen reaches it through the port, handing over the button and switching the watching on or
 * off. Update passes new touches to Tap, which collects points in InputRight; the eighth accepted
 * one calls ShowEnter, which starts the HideEnter countdown and listens for EggClick. EggShow ends
 * the watching once the button is to stay.
 */
#include "devtools/EggManager.h"

#include "core/Fun.h"
#include "data/Port.h"
#include "engine/frame/Time.h"
#include "engine/input/Input.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"
#include "engine/system/StoredSettings.h"

namespace {
const bool registered = engine::TypeRegistry::Register<EggManager>("EggManager")
                            .Field("Remember", &EggManager::Remember)
                            .Routine("HideEnter", &EggManager::HideEnter)
                            .Done();

void ShowButton(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}
}  // namespace

void EggManager::Awake() {
    LMonoSingleton<EggManager>::Awake();
    // Set before binding, since InitEggManager, reachable through the port, looks up the stored
    // setting under this name.
    savename = engine::Application::productName() + "_egg";
    Port<EggManagerPort>::Bind(*this);
}

void EggManager::OnDestroy() { Port<EggManagerPort>::Unbind(*this); }

bool EggManager::Remembered() const { return engine::StoredSettings::GetInt(savename) == 1; }

void EggManager::InitEggManager(engine::Button* button) {
    btnOpenEgg = button;
    if (Remember && Remembered()) {
        ShowButton(button, true);
        EggShow = true;
    }
}

void EggManager::Update() { GetTouch(); }

void EggManager::GetTouch() {
    if (!IsOn || EggShow) return;
    if (engine::Input::touchCount() != 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    // Only the phase in which the finger lands counts, so a held or dragged finger is one tap.
    if (touch.phase == engine::TouchPhase::Began) Tap(touch.position.x, touch.position.y);
}

std::string EggManager::Directions() {
    const std::string stored = engine::StoredSettings::GetString(kDirectionsKey, kDefaultDirections);
    bool good = stored.size() == 7;
    for (char c : stored) good = good && (c == 'L' || c == 'R' || c == 'U' || c == 'D');
    if (good) return stored;
    Fun::LogWarning(std::string("EggManager: the direction list is not seven of L, R, U, D; the default is used"));
    return kDefaultDirections;
}

// Compares one axis and ignores the other: a move from (100, 200) to (100, 900) satisfies L, R and
// U, but not D.
bool EggManager::InDirection(char letter, const glm::vec2& previous, const glm::vec2& next) {
    switch (letter) {
        case 'L': return next.x <= previous.x;
        case 'R': return next.x >= previous.x;
        case 'U': return next.y >= previous.y;
        case 'D': return next.y <= previous.y;
        default: return false;
    }
}

void EggManager::Tap(float x, float y) {
    if (!IsOn) return;
    const float now = engine::Time::time();
    // After a pause this tap becomes the first of a new run. A pause of exactly minTime still
    // continues the old one.
    if (now - lasttime > minTime) InputRight.clear();
    lasttime = now;
    // A finished run ignores more taps until a long enough pause clears it; the ignored taps still
    // renew lasttime.
    if (InputRight.size() >= 8) return;
    const glm::vec2 point(x, y);
    if (!InputRight.empty()) {
        const std::string directions = Directions();
        // The number of points held, less one, picks the letter: the third tap finds two points
        // and uses letter 1, "R" in the default list. A wrong tap is dropped too and does not
        // start the next run.
        if (!InDirection(directions[InputRight.size() - 1], InputRight.back(), point)) {
            InputRight.clear();
            return;
        }
    }
    InputRight.push_back(point);
    if (InputRight.size() == 8) ShowEnter();
}

void EggManager::ShowEnter() {
    engine::Button* button = btnOpenEgg.Get();
    if (!button) return;
    ShowButton(button, true);
    // Repeating the gesture would otherwise leave two listeners on the button.
    if (clickListener_ != 0) button->onClick().RemoveListener(clickListener_);
    engine::Handle<EggManager> self(this);
    clickListener_ = button->onClick().AddListener([self] {
        if (EggManager* egg = self.Get()) egg->EggClick();
    });
    // An earlier countdown still running would hide the button before the new one ends.
    StopRoutine("HideEnter");
    StartRoutine(HideEnter(), "HideEnter");
}

engine::Routine EggManager::HideEnter() {
    co_await engine::WaitForSeconds{kRevealSeconds};
    // Looked up again after the wait, as the button may have been destroyed meanwhile.
    engine::Button* button = btnOpenEgg.Get();
    if (!button) co_return;
    if (clickListener_ != 0) button->onClick().RemoveListener(clickListener_);
    clickListener_ = 0;
    if (!Remembered()) ShowButton(button, false);
}

void EggManager::EggClick() {
    if (Remember) {
        engine::StoredSettings::SetInt(savename, 1);
        EggShow = true;
    }
    if (engine::Button* button = btnOpenEgg.Get(); button && clickListener_ != 0)
        button->onClick().RemoveListener(clickListener_);
    // Zero means no listener, so the countdown, which still runs after a press, does not remove it
    // a second time.
    clickListener_ = 0;
}
