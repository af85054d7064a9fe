/*
 * Registers CatAI with the type registry, exposing three fields it inherits from PetBase.
 */
#include "simulation/CatAI.h"

#include "engine/object/TypeRegistry.h"

namespace {
// &PetBase::field has a pointer type of the base class; this converts it to one of CatAI for the
// registration.
template <class M>
M CatAI::*Own(M PetBase::*member) {
    return static_cast<M CatAI::*>(member);
}
const bool registered = engine::TypeRegistry::Register<CatAI>("CatAI")
                            .Field("_changeAniCount", Own(&PetBase::_changeAniCount))
                            .Field("_walkIndex", Own(&PetBase::_walkIndex))
                            .Field("_changeAniInterval", Own(&PetBase::_changeAniInterval))
                            .Done();
}  // namespace
