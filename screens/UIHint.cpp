/*
 * Shows a pop-up that pauses the game state while open and spins two lights in opposite
 * directions. OnShow and OnHide switch the state and the spinning together, and FixedUpdate does
 * the turning. The OK button closes it through OnHide, and ShowUnlockFood sets its picture from
 * the current scene's dish table.
 */
#include "screens/UIHint.h"

#include "data/Common.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "screens/RotatingLight.h"
#include "simulation/AudioManager.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIHint>("UIHint")
                            .Base<BaseUI>()
                            .Field("_hintText", &UIHint::_hintText)
                            .Field("_hintImage", &UIHint::_hintImage)
                            .Field("_okBtn", &UIHint::_okBtn)
                            .Field("_isLightRotate", &UIHint::_isLightRotate)
                            .Field("_upLight", &UIHint::_upLight)
                            .Field("_downLight", &UIHint::_downLight)
                            .Field("_rotateSpeed", &UIHint::_rotateSpeed)
                            .Message("ClickOkBtn", &UIHint::ClickOkBtn)
                            .Done();
}  // namespace

void UIHint::OnInit() {
    BaseUI::OnInit();
    const engine::Handle<UIHint> self(this);
    if (engine::Button* ok = _okBtn.Get())
        ok->onClick().AddListener([self] {
            if (UIHint* hint = self.Get()) hint->ClickOkBtn();
        });
}

void UIHint::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    if (GameManager* flow = GameManager::Instance()) flow->_gameState = EGameState::Pause;
    _isLightRotate = true;
}

// Writes Playing outright, whatever the state was before OnShow, so a caller wanting another state
// must set it after this.
void UIHint::OnHide() {
    BaseUI::OnHide();
    if (GameManager* flow = GameManager::Instance()) flow->_gameState = EGameState::Playing;
    _isLightRotate = false;
}

void UIHint::ClickOkBtn() {
    OnHide();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("UI_click", false, 0.0f);
}

// The two lights get the same speed with opposite signs: at 2, one steps by 2 and the other by -2.
void UIHint::FixedUpdate() {
    if (!_isLightRotate) return;
    RotatingLight::Step(_upLight, _rotateSpeed);
    RotatingLight::Step(_downLight, -_rotateSpeed);
}

// Only the current scene's dishes are searched. The loop runs to the end, so of several rows with
// the same id the last one wins; a row named "Soup" gives "CardIcon/Item/Soup".
std::string UIHint::FoodSprite(const std::string& foodId) {
    std::string name;
    if (const RunState* tables = RunState::Tables())
        if (const SceneFoodLevel* dishes = tables->foodLevelDic.get(Common::GetCurSceneName()))
            for (const HierarchyFoodLevel& row : dishes->foodData)
                if (row.id == foodId) name = row.name;
    return "CardIcon/Item/" + name;
}

void UIHint::ShowUnlockFood(const std::string& foodId) {
    if (engine::Image* image = _hintImage.Get()) image->SetSprite(FoodSprite(foodId));
}
