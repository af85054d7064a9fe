/*
 * Connects the settings buttons to the audio switches, the stored player record and the system.
 * OnInit wires the clicks and writes the device identifier; each show reads the switches again
 * from AudioManager, holds the player and starts the EggManagerPort watch, and hiding undoes the
 * hold and the watch. A switch click flips the state in AudioManager, redraws that one switch from
 * the state read back, and saves the record.
 */
#include "screens/UISetting.h"

#include "core/Fun.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"
#include "engine/system/StoredSettings.h"
#include "screens/EggManagerPort.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIMain.h"
#include "services/TAManager.h"
#include "simulation/AudioManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UISetting>("UISetting")
                            .Base<BaseUI>()
                            .Field("_soundBtn", &UISetting::_soundBtn)
                            .Field("_musicBtn", &UISetting::_musicBtn)
                            .Field("_vibrationBtn", &UISetting::_vibrationBtn)
                            .Field("_privacyPolicyBtn", &UISetting::_privacyPolicyBtn)
                            .Field("_closeBtn", &UISetting::_closeBtn)
                            .Field("_toolBtn", &UISetting::_toolBtn)
                            .Field("_copyUidBtn", &UISetting::_copyUidBtn)
                            .Field("_uidText", &UISetting::_uidText)
                            .Field("_videoToolBtn", &UISetting::_videoToolBtn)
                            .Message("ClickCloseBtn", &UISetting::ClickCloseBtn)
                            .Done();

AudioManager* Audio() { return AudioManager::Instance(); }

void ClickSound() {
    if (AudioManager* audio = Audio()) audio->PlayAudioClip("UI_click", false, 0.0f);
}

std::string DeviceId() {
    TAManager* analytics = TAManager::inst();
    // Without the analytics service the identifier is empty, so the label shows nothing and the
    // copy button puts an empty string on the clipboard.
    return analytics ? analytics->GetDeviceId() : std::string();
}

// A switch is the player's setting: written at once, so a stop right after keeps it.
void SaveSwitches() {
    if (!UserData::inst()) return;
    // The record is marked as changed before the save is requested. A failed write is only logged:
    // the switch keeps its new state for the running game.
    UserData::inst()->SetNeedsave(true);
    if (!UserData::saveuserData("update"))
        Fun::LogError("UISetting: the player state was not written; it is tried again at the next save");
}
}  // namespace

void UISetting::Awake() {
    // Fills the UIMain slot that the HUD and map settings buttons open from, unless another
    // settings screen already holds it.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiSetting) main->_uiSetting = this;
}

void UISetting::OnInit() {
    BaseUI::OnInit();
    engine::Handle<UISetting> self(this);
    // The outer lambda may capture the handle by reference because it runs only inside OnInit. The
    // listener runs later, so it copies both the handle and the method pointer. Unassigned buttons
    // are skipped.
    const auto wire = [&self](const engine::Handle<engine::Button>& button, void (UISetting::*handler)()) {
        if (engine::Button* b = button.Get())
            b->onClick().AddListener([self, handler] {
                if (UISetting* screen = self.Get()) (screen->*handler)();
            });
    };
    wire(_soundBtn, &UISetting::ClickSoundBtn);
    wire(_musicBtn, &UISetting::ClickMusicBtn);
    wire(_vibrationBtn, &UISetting::ClickVibrationBtn);
    wire(_privacyPolicyBtn, &UISetting::ClickPrivacyPolicy);
    wire(_closeBtn, &UISetting::ClickCloseBtn);
    wire(_toolBtn, &UISetting::ClickToolBtn);
    wire(_copyUidBtn, &UISetting::ClickCopyUid);
    // Written once here and not at each show; ClickCopyUid asks for the identifier again when
    // pressed.
    if (engine::Text* uid = _uidText.Get()) uid->SetText(DeviceId());
}

void UISetting::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    PlayerFreeze::Hold(*this);
    // Redrawn at each show, since the switches live in AudioManager and may have changed while the
    // pop-up was closed.
    CheckSwitchState();
    // The manager receives the tool button before watching starts, so the button is known by the
    // time a gesture can be noticed.
    Port<EggManagerPort>::Get().InitEggManager(_toolBtn.Get());
    Port<EggManagerPort>::Get().SetWatching(true);
}

void UISetting::OnHide() {
    PlayerFreeze::Release(*this);
    // Stops the watch together with the pop-up, so the gesture counts only while the settings are
    // open.
    Port<EggManagerPort>::Get().SetWatching(false);
    BaseUI::OnHide();
}

void UISetting::ShowSwitch(const engine::Handle<engine::Button>& button, bool on) {
    engine::Button* b = button.Get();
    if (!b) return;
    // Exactly one of the two pictures is meant to be visible: on = true shows "On" and hides
    // "Off". A missing child is skipped without affecting the other.
    if (engine::Transform* shown = b->transform()->Find("On")) shown->gameObject()->SetActive(on);
    if (engine::Transform* hidden = b->transform()->Find("Off")) hidden->gameObject()->SetActive(!on);
}

void UISetting::CheckSwitchState() {
    const AudioManager* audio = Audio();
    // With no AudioManager the three switches are drawn as on.
    ShowSwitch(_soundBtn, !audio || audio->IsSound());
    ShowSwitch(_musicBtn, !audio || audio->IsMusic());
    ShowSwitch(_vibrationBtn, !audio || audio->IsVibration());
}

// The click plays before the switch changes: heard when sound goes off, not when it comes on.
void UISetting::ClickSoundBtn() {
    ClickSound();
    AudioManager* audio = Audio();
    // Without an AudioManager there is no state to flip, so neither the picture nor the saved
    // record is touched.
    if (!audio) return;
    audio->SetSoundState(!audio->IsSound());
    // The state is read back from AudioManager instead of reusing the requested value, so the
    // picture shows what was really kept.
    ShowSwitch(_soundBtn, audio->IsSound());
    SaveSwitches();
}

void UISetting::ClickMusicBtn() {
    ClickSound();
    AudioManager* audio = Audio();
    if (!audio) return;
    // Flips the music state alone; the sound switch, and with it the click, is handled separately.
    audio->SetMusicState(!audio->IsMusic());
    ShowSwitch(_musicBtn, audio->IsMusic());
    SaveSwitches();
}

void UISetting::ClickVibrationBtn() {
    ClickSound();
    AudioManager* audio = Audio();
    if (!audio) return;
    // The state itself is held by AudioManager, like the other two; this screen keeps no copy that
    // could drift.
    audio->SetVibratorState(!audio->IsVibration());
    ShowSwitch(_vibrationBtn, audio->IsVibration());
    SaveSwitches();
}

void UISetting::ClickCloseBtn() {
    ClickSound();
    OnHide();
}

void UISetting::ClickPrivacyPolicy() {
    ClickSound();
    // Looked up at each click, so an address stored after the screen was set up is used without
    // reopening it.
    const std::string url = engine::StoredSettings::GetString(kPrivacyUrlKey);
    if (url.empty()) {
        Fun::LogWarning("UISetting: no privacy policy address is set; nothing opened");
        return;
    }
    engine::Application::OpenURL(url);
}

void UISetting::ClickToolBtn() {
    // A hidden button can still be pressed by code; only a revealed one opens the panel.
    engine::Button* tool = _toolBtn.Get();
    // activeInHierarchy is also false when a parent is hidden, so the button has to be really on
    // screen, not merely switched on itself.
    if (!tool || !tool->gameObject()->activeInHierarchy()) return;
    if (UIMain* main = UIMain::inst())
        if (BaseUI* panel = main->_uiEditorTool.Get()) panel->OnOpen();
}

void UISetting::ClickCopyUid() { engine::Application::SetSystemCopyBuffer(DeviceId()); }
