#include "simulation/ExtraRewardByScene.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ExtraRewardByScene>("ExtraRewardByScene").Done();
}

void ExtraRewardByScene::KillTVBuff(const BuffDataBase& buff) { BuffDataBase::RemoveBuffData(buff); }
