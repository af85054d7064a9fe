/*
 * Drives the HUD of the phase before opening: the day label, the box progress and the business
 * hint. Showing it resets the panels to hidden, and ShowBusinessHint later swaps the progress
 * panel for the hint. RefreshProgress pulls the number of boxes still lying from CreateExpressBox,
 * turns it into a count and a share through BoxProgress, and animates the bar with a tween kept in
 * fill_. _totalEBoxCount has to be set before that refresh, since both the text and the share
 * depend on it.
 */
#include "screens/UIPrepare.h"

#include <algorithm>

#include "data/Common.h"
#include "data/LocalText.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIMain.h"
#include "simulation/AudioManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/PlayerMove.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIPrepare>("UIPrepare")
                            .Base<BaseUI>()
                            .Field("_progressRec", &UIPrepare::_progressRec)
                            .Field("_businessRec", &UIPrepare::_businessRec)
                            .Field("_scoreRec", &UIPrepare::_scoreRec)
                            .Field("_eboxText", &UIPrepare::_eboxText)
                            .Field("_scoreText", &UIPrepare::_scoreText)
                            .Field("_gameDayText", &UIPrepare::_gameDayText)
                            .Field("_progressFill", &UIPrepare::_progressFill)
                            .Field("_progressBg", &UIPrepare::_progressBg)
                            .Field("_settingBtn", &UIPrepare::_settingBtn)
                            .Field("_totalEBoxCount", &UIPrepare::_totalEBoxCount)
                            .Field("_lerpTime", &UIPrepare::_lerpTime)
                            .Message("ClickSettingBtn", &UIPrepare::ClickSettingBtn)
                            .Message("ShowBusinessHint", &UIPrepare::ShowBusinessHint)
                            .Message("RefreshProgress", &UIPrepare::RefreshProgress)
                            .Done();

// Tolerates an unassigned part, so a layout may leave a panel out.
void Show(const engine::Handle<engine::RectTransform>& part, bool on) {
    if (engine::RectTransform* rect = part.Get()) rect->gameObject()->SetActive(on);
}
}  // namespace

void UIPrepare::OnInit() {
    BaseUI::OnInit();
    const engine::Handle<UIPrepare> self(this);
    if (engine::Button* settings = _settingBtn.Get())
        settings->onClick().AddListener([self] {
            if (UIPrepare* hud = self.Get()) hud->ClickSettingBtn();
        });
}

void UIPrepare::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // The player may walk, unless another open screen holds it.
    if (PlayerFreeze::Holders(this) == 0)
        if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(true);
    // Both panels start hidden, so a hint left from an earlier phase does not reappear with the
    // HUD.
    Show(_progressRec, false);
    Show(_businessRec, false);
    if (engine::RectTransform* score = _scoreRec.Get()) score->SetLocalScale(glm::vec3(1.0f));
    // The day shown is the current level, read at each show; a level change while the HUD is open
    // does not alter the label.
    if (engine::Text* day = _gameDayText.Get())
        day->SetText(LocalText::Get(201) + " " + std::to_string(Common::GetCurLevel()));
}

void UIPrepare::OnHide() { BaseUI::OnHide(); }

void UIPrepare::OnDestroy() {
    // The tween writes to the bar on each update, so it is stopped before the screen is torn down.
    fill_.Kill();
    BaseUI::OnDestroy();
}

void UIPrepare::ClickSettingBtn() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("UI_click", false, 0.0f);
    if (UIMain* main = UIMain::inst(); main && main->_uiSetting) main->_uiSetting->OnOpen();
}

void UIPrepare::ShowBusinessHint() {
    Show(_progressRec, false);
    Show(_businessRec, true);
}

UIPrepare::Progress UIPrepare::BoxProgress(int total, int lying) {
    if (total <= 0) return {};
    // With a total of 10 and 3 lying, 7 are opened and the ratio is 0.7. With 12 lying the
    // difference is -2 and is clamped to 0; a negative lying count is treated as 0, giving 10
    // opened.
    const int opened = std::clamp(total - std::max(lying, 0), 0, total);
    // Both operands are converted before dividing; integer division would leave the bar empty
    // until the last box. The early return above rules out a zero divisor.
    return {opened, static_cast<float>(opened) / static_cast<float>(total)};
}

void UIPrepare::RefreshProgress() {
    const CreateExpressBox* boxes = CreateExpressBox::Instance();
    // Without a CreateExpressBox the count is 0, which BoxProgress reads as all boxes opened.
    const int lying = boxes ? static_cast<int>(boxes->_sceneEBoxList.size()) : 0;
    const Progress progress = BoxProgress(_totalEBoxCount, lying);
    // The text is written before the bar parts are checked, so the count stays right in a layout
    // without a bar.
    if (engine::Text* text = _eboxText.Get())
        text->SetText(std::to_string(progress.opened) + "/" + std::to_string(std::max(_totalEBoxCount, 0)));
    engine::RectTransform* fill = _progressFill.Get();
    const engine::RectTransform* bg = _progressBg.Get();
    if (!fill || !bg) return;
    // An earlier tween may still be running; two at once would both write the bar's size.
    fill_.Kill();
    const engine::Handle<engine::RectTransform> bar(fill);
    // The target width is the share of the background's width: 0.7 of 200 gives 140. The height is
    // passed through unchanged, so only the width animates, starting from the bar's current size.
    fill_ = engine::UiTweenShortcuts::SizeDelta(fill, glm::vec2(progress.ratio * bg->rect().width, fill->sizeDelta().y),
                                                _lerpTime)
                .OnUpdate([bar] {
                    // Grows from the left edge.
                    if (engine::RectTransform* f = bar.Get())
                        f->SetAnchoredPosition(glm::vec2(f->sizeDelta().x * 0.5f, 0.0f));
                });
}
