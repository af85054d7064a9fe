#include "startup/XMLRoot.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<XMLRoot>("XMLRoot").Done();
}

XMLRoot* XMLRoot::OnInit() {
    _instance = this;
    return this;
}
