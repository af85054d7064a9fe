/*
 * Shows the pop-up for a new level and starts what follows when it closes. Open() goes through
 * OnOpen() or, when another screen holds the player, straight to AfterLevelUp(). OnShow() starts
 * the light, punch, particles and sound and takes a PlayerFreeze hold that OnHide() gives back.
 * The OK button ends in OnHide() too, which runs AfterLevelUp() for a hint that was shown.
 */
#include "screens/UIUpgradeHint.h"

#include <string>

#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "screens/PlayerFreeze.h"
#include "screens/RotatingLight.h"
#include "screens/UIMain.h"
#include "services/TDAnalytic.h"
#include "simulation/AudioManager.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIUpgradeHint>("UIUpgradeHint")
                            .Base<BaseUI>()
                            .Field("_iconPrefab", &UIUpgradeHint::_iconPrefab)
                            .Field("_levelBgImage", &UIUpgradeHint::_levelBgImage)
                            .Field("_content", &UIUpgradeHint::_content)
                            .Field("_levelIndexText", &UIUpgradeHint::_levelIndexText)
                            .Field("_okBtn", &UIUpgradeHint::_okBtn)
                            .Field("_effect", &UIUpgradeHint::_effect)
                            .Field("_isInit", &UIUpgradeHint::_isInit)
                            .Field("_scaleTime", &UIUpgradeHint::_scaleTime)
                            .Field("_isLightRotate", &UIUpgradeHint::_isLightRotate)
                            .Field("_outLight", &UIUpgradeHint::_outLight)
                            .Field("_rotateSpeed", &UIUpgradeHint::_rotateSpeed)
                            .Message("ClickOKBtn", &UIUpgradeHint::ClickOKBtn)
                            .Done();
}  // namespace

void UIUpgradeHint::OnDestroy() {
    punch_.Kill();
    BaseUI::OnDestroy();
}

void UIUpgradeHint::OnInit() {
    BaseUI::OnInit();
    // The listener keeps a handle instead of this, so a click arriving after the hint is destroyed
    // does nothing.
    const engine::Handle<UIUpgradeHint> self(this);
    if (engine::Button* ok = _okBtn.Get())
        ok->onClick().AddListener([self] {
            if (UIUpgradeHint* hint = self.Get()) hint->ClickOKBtn();
        });
}

void UIUpgradeHint::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    _isLightRotate = true;
    PlayLevelTextEffect();
    PlayerFreeze::Hold(*this);
    if (engine::ParticleSystem* effect = _effect.Get()) effect->Play();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("upgrade", false, 0.0f);
}

void UIUpgradeHint::PlayLevelTextEffect() {
    const int level = Common::GetCurLevel();
    engine::RectTransform* bg = _levelBgImage.Get();
    if (!bg) {
        if (engine::Text* text = _levelIndexText.Get()) text->SetText(std::to_string(level));
        return;
    }
    // A punch stopped half-way leaves the background at some other scale; without the reset to 1
    // the next punch would start from there.
    punch_.Kill();
    bg->SetLocalScale(glm::vec3(1.0f));
    const engine::Handle<engine::Text> label = _levelIndexText;
    // The old number stays visible during the punch and is replaced when it completes, _scaleTime
    // seconds later (0.5 by default). The level is captured now, at the start.
    punch_ = engine::TweenShortcuts::PunchScale(bg, glm::vec3(0.5f), _scaleTime, 10, 1.0f)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([label, level] {
                     if (engine::Text* text = label.Get()) text->SetText(std::to_string(level));
                 });
}

void UIUpgradeHint::ClickOKBtn() {
    TDAnalytic::EnterLevel();
    // The hint hides first, so its hold on the player is released before the reward panel opens.
    // The reward belongs to the level just finished: with level 5 reached, LevelHasReward is asked
    // about 4.
    OnHide();
    const GameData* data = GameData::Instance();
    if (data && data->LevelHasReward(Common::GetCurSceneName(), Common::GetCurLevel() - 1))
        if (UIMain* main = UIMain::inst(); main && main->_uiLevelReward) main->_uiLevelReward->OnOpen();
}

// The state is taken before the base class hides the screen, while it still tells a shown hint
// from a hidden one. The cleanup runs on a repeated call too; AfterLevelUp() does not.
void UIUpgradeHint::OnHide() {
    // Hiding twice would schedule the cat and the heap twice.
    const bool wasShown = uiState == BaseUIState::SHOW;
    BaseUI::OnHide();
    _isLightRotate = false;
    if (engine::RectTransform* content = _content.Get())
        for (int i = 0; i < content->childCount(); ++i)
            engine::SceneObject::Destroy(content->GetChild(i)->gameObject());
    _isInit = false;
    PlayerFreeze::Release(*this);
    if (wasShown) AfterLevelUp();
}

void UIUpgradeHint::Open() {
    if (PlayerFreeze::Holders(this) > 0) {
        Fun::Log("UIUpgradeHint: another screen holds the player; the level-up goes on without the hint");
        AfterLevelUp();
        return;
    }
    OnOpen();
}

void UIUpgradeHint::AfterLevelUp() {
    if (Common::GetCurSceneName() == Common::GetFirstSceneName()) {
        // With no configuration loaded, the rules are those of a default-built configJson.
        const configJson defaults;
        const configJson* config = RunState::Current().config.get();
        const configJson& rules = config ? *config : defaults;
        const int level = Common::GetCurLevel();
        ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
        // Equality, not at-least: with offlineCatMinLevel 3 the cat is scheduled at level 3 and
        // not again at 4. The heap follows its own level the same way.
        if (extras && level == rules.offlineCatMinLevel)
            extras->ScheduleCat(static_cast<float>(rules.offlineCatShowInterval));
        if (extras && level == rules.moneyHeapMinLevel)
            extras->ScheduleMoneyHeap(static_cast<float>(rules.moneyHeapShowInterval));
    }
    if (GameManager* flow = GameManager::Instance()) {
        flow->CheckDownloadScene();
        flow->_actLevelComp = false;
    }
}

void UIUpgradeHint::FixedUpdate() {
    if (_isLightRotate) RotatingLight::Step(_outLight, _rotateSpeed);
}
