#include "data/CPlayerSound.h"

#include <string>

#include "core/Fun.h"
#include "data/RuleHooks.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CPlayerSound>("CPlayerSound").Done();
}

void CPlayerSound::playSound(std::string_view name, float) {
    Fun::LogWarning("CPlayerSound: no sound templates loaded; not playing " + std::string(name));
}

void CPlayerSound::vibrate(int ms) {
    if (UserData::inst && UserData::inst->setupVibrate() == 1) RuleHooks::Get().vibrate(ms);
}
