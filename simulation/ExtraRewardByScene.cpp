#include "simulation/ExtraRewardByScene.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ExtraRewardByScene>("ExtraRewardByScene").Done();
}

void ExtraRewardByScene::KillTVBuff(const BuffDataBase& buff) { BuffDataBase::RemoveBuffData(buff); }
