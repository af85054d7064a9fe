#include "simulation/ExtraRewardByScene.h"

#include "core/ObjectPool.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ExtraRewardByScene>("ExtraRewardByScene").Done();
}

void ExtraRewardByScene::ClearSceneExtras() {
    if (engine::SceneObject* heap = _sceneMoneyHeap.Get(); heap && heap->activeSelf()) heap->SetActive(false);
    if (engine::SceneObject* cat = _sceneCat.Get(); cat && cat->activeSelf()) ObjectPool::Instance()->PutIn(cat);
}

void ExtraRewardByScene::KillTVBuff(const BuffDataBase& buff) { BuffDataBase::RemoveBuffData(buff); }
