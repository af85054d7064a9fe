/*
 * Announces the next restaurant and then leads the player to the street door. Showing it picks the
 * picture from the number of unlocked restaurants, holds the player and plays the effect; hiding
 * it releases the player and clears the level-complete flag in GameManager. OK hides first, then
 * switches the OutDoor station on, looks the door up and asks NoviceController for the path.
 */
#include "screens/UIPassScene.h"

#include "core/Fun.h"
#include "data/GameData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/PlayerFreeze.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIPassScene>("UIPassScene")
                            .Base<BaseUI>()
                            .Field("_nextSceneImage", &UIPassScene::_nextSceneImage)
                            .Field("_okBtn", &UIPassScene::_okBtn)
                            .Field("_effect", &UIPassScene::_effect)
                            .Message("ClickOkBtn", &UIPassScene::ClickOkBtn)
                            .Done();
}  // namespace

void UIPassScene::OnInit() {
    BaseUI::OnInit();
    const engine::Handle<UIPassScene> self(this);
    if (engine::Button* ok = _okBtn.Get())
        ok->onClick().AddListener([self] {
            if (UIPassScene* pass = self.Get()) pass->ClickOkBtn();
        });
}

std::string UIPassScene::NextSceneSprite(int unlockedScenes) {
    // With 2 restaurants unlocked this gives "SceneIcon/scene3".
    return "SceneIcon/scene" + std::to_string(unlockedScenes + 1);
}

void UIPassScene::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    const GameData* data = GameData::Instance();
    // Missing data or a missing list counts as 0 unlocked, which selects the picture
    // "SceneIcon/scene1".
    const int unlocked = data && data->_unlockSceneList ? static_cast<int>(data->_unlockSceneList->size()) : 0;
    if (engine::Image* image = _nextSceneImage.Get()) image->SetSprite(NextSceneSprite(unlocked));
    PlayerFreeze::Hold(*this);
    if (engine::ParticleSystem* effect = _effect.Get()) effect->Play();
}

void UIPassScene::OnHide() {
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
    // Cleared on every hide, not only after OK, so the flag does not outlast the pop-up.
    if (GameManager* flow = GameManager::Instance()) flow->_actLevelComp = false;
}

engine::Transform* UIPassScene::StreetDoor() {
    const GameManager* flow = GameManager::Instance();
    if (!flow || !flow->house()) return nullptr;
    if (StationSwitch* stations = StationSwitch::Instance())
        if (Station* station = stations->GetRequestStation(EStationType::OutDoor)) return station->transform();
    // The loop returns in its first pass: the first tagged object wins and an empty result falls
    // through to null.
    for (engine::SceneObject* door : engine::SceneObject::FindGameObjectsWithTag("OutDoorStation"))
        return door->transform();
    return nullptr;
}

void UIPassScene::ClickOkBtn() {
    // Hiding comes first so that the player is released even when no door is found and the method
    // returns early.
    OnHide();
    if (StationSwitch* stations = StationSwitch::Instance()) stations->SetStationState(EStationType::OutDoor, true);
    engine::Transform* door = StreetDoor();
    if (!door) {
        Fun::LogWarning("UIPassScene: the restaurant has no street door; no path is drawn");
        return;
    }
    // The door may have been found by its tag and not as a station, so its object is activated
    // here as well, before the path is drawn to it.
    door->gameObject()->SetActive(true);
    if (NoviceController* guide = NoviceController::Instance()) guide->OpenLineGuide(door);
}
