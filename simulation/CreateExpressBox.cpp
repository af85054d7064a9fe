/*
 * Turns a count of owed delivery boxes into box objects, one at a time. Both entry points go
 * through StartIfIdle, which keeps a single BoxRoutine draining _createCount; MakeBox places each
 * box and lists it, and the tutorial's guide line is considered once the batch is done. Single
 * boxes leave the list through Forget, while ClearSceneBox drops the batch and the list together.
 */
#include "simulation/CreateExpressBox.h"

#include <algorithm>

#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "simulation/AudioManager.h"
#include "simulation/ExpressBox.h"
#include "simulation/GeneratePoint.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CreateExpressBox>("CreateExpressBox")
                            .Field("_randomXRange", &CreateExpressBox::_randomXRange)
                            .Field("_randomZRange", &CreateExpressBox::_randomZRange)
                            .Field("_randomEuler", &CreateExpressBox::_randomEuler)
                            .Field("_delayTime", &CreateExpressBox::_delayTime)
                            .Done();
}

void CreateExpressBox::GenerateBoxCor() {
    // The caller has already put the number to make in _createCount, so it is added to requested
    // but not to itself; a negative count is treated as none.
    if (_createCount < 0) _createCount = 0;
    requested += _createCount;
    StartIfIdle();
}

void CreateExpressBox::CreateEBox(int count) {
    if (count <= 0) return;
    _createCount += count;
    requested += count;
    StartIfIdle();
}

// Stopping the routine goes with zeroing the count, or the next start would also make the boxes
// still owed. Only the handles are dropped; the box objects are not destroyed here.
void CreateExpressBox::ClearSceneBox() {
    StopRoutine(_routine);
    _routine = engine::RoutineHandle{};
    _createCount = 0;
    _sceneEBoxList.clear();
}

// The match goes through live handles, so a box has to report here before it is destroyed. One
// that is not listed changes nothing and leaves the HUD hint alone.
void CreateExpressBox::Forget(const ExpressBox* box) {
    auto it = std::find_if(_sceneEBoxList.begin(), _sceneEBoxList.end(),
                           [box](const engine::Handle<ExpressBox>& h) { return h.Get() == box; });
    if (it == _sceneEBoxList.end()) return;
    _sceneEBoxList.erase(it);
    Port<HudPort>::Get().CheckBoxHint();
}

void CreateExpressBox::StartIfIdle() {
    if (_createCount <= 0 || _routine.IsRunning()) return;
    _routine = StartRoutine(BoxRoutine(), "GenerateBoxCor");
}

engine::Routine CreateExpressBox::BoxRoutine() {
    co_await engine::WaitForNextFrame{};
    int made = 0;
    while (_createCount > 0) {
        --_createCount;
        if (!MakeBox()) {
            // Further tries would fail for the same missing template or point, so the rest of the
            // batch is dropped.
            _createCount = 0;
            break;
        }
        // Three boxes take two waits, 0.6 seconds at the default delay, as none follows the last.
        ++made;
        // Real time: the boxes keep coming while the game time is stopped.
        if (_createCount > 0) co_await engine::WaitForSecondsRealtime{_delayTime};
    }
    _routine = engine::RoutineHandle{};
    if (made > 0) GuideToFirstBox();
}

void CreateExpressBox::GuideToFirstBox() {
    NoviceController* novice = NoviceController::Instance();
    const std::string scene = Common::GetCurSceneName();
    // The empty test keeps two missing scene names from passing as a match.
    if (!novice || !novice->isOpenNovice || scene.empty() || scene != Common::GetFirstSceneName()) return;
    const GameData* data = GameData::Instance();
    // Only the dictionary's first entry is counted: with five pieces the guide still shows, with
    // six it does not.
    if (data && data->_unlockFurnitureDic && !data->_unlockFurnitureDic->empty() &&
        data->_unlockFurnitureDic->begin()->second.size() > 5)
        return;
    if (const PlayerTrigger* trigger = PlayerTrigger::Find(); trigger && trigger->_ebox.Get()) return;
    if (_sceneEBoxList.empty()) return;
    if (ExpressBox* first = _sceneEBoxList.front().Get()) novice->OpenLineGuide(first->transform());
}

bool CreateExpressBox::MakeBox() {
    PrefabContainer* prefabs = PrefabContainer::Instance();
    engine::SceneObject* prefab = prefabs ? prefabs->GetPrefab(EPrefabType::EBox) : nullptr;
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* point = points ? points->_eBoxPoint.Get() : nullptr;
    if (!prefab || !point) {
        engine::Log::Error(std::string("CreateExpressBox: no ") + (prefab ? "box point" : "\"EBox\" template") +
                           ", the boxes wait for the next entry");
        return false;
    }
    engine::SceneObject* obj = engine::SceneObject::Instantiate(prefab, point->gameObject());
    engine::Transform* t = obj->transform();
    glm::vec3 pos = t->position();
    // With the default ranges a box lands within one unit of its starting x and z, at unchanged
    // height. Its yaw shifts by up to 15 degrees either way, so a starting 90 ends between 75 and
    // 105.
    pos.x += engine::Random::Range(_randomXRange.x, _randomXRange.y);
    pos.z += engine::Random::Range(_randomZRange.x, _randomZRange.y);
    t->SetPosition(pos);
    glm::vec3 euler = t->eulerAngles();
    euler.y += engine::Random::Range(_randomEuler.x, _randomEuler.y);
    t->SetEulerAngles(euler);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("shop_door_open", false);
    ExpressBox* box = obj->GetComponent<ExpressBox>();
    if (!box) {
        engine::Log::Error("CreateExpressBox: the \"EBox\" template has no ExpressBox");
        return true;
    }
    box->HighEffectState(true);
    const engine::Handle<ExpressBox> handle(box);
    if (std::find(_sceneEBoxList.begin(), _sceneEBoxList.end(), handle) == _sceneEBoxList.end()) {
        _sceneEBoxList.push_back(handle);
        Port<HudPort>::Get().CheckBoxHint();
    }
    return true;
}
