#include "startup/gameRoot.h"

#include "core/Fun.h"
#include "data/CWebRequest.h"
#include "data/NetLiving.h"
#include "engine/Application.h"
#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<gameRoot>("gameRoot").Done();
}

void gameRoot::Awake() {
    _instance = this;
    mem = engine::Application::systemMemorySize();
}

void gameRoot::InitUIRes() {
    ++initUIResCalls;
    Fun::Log("gameRoot.InitUIRes");
}
