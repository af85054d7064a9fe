/*
 * Registers HighlightEffect with the type registry during static initialization; innerGlow is
 * bound through its setter, so a value of -1 written that way is stored as 0.
 */
#include "engine/render/HighlightEffect.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered =
    TypeRegistry::Register<HighlightEffect>("HighlightEffect")
        .Property<bool>("highlighted", &HighlightEffect::highlighted, &HighlightEffect::SetHighlighted)
        .Property<float>("innerGlow", &HighlightEffect::innerGlow, &HighlightEffect::SetInnerGlow)
        .Field("outlineColor", &HighlightEffect::outlineColor)
        .Done();
}

}  // namespace engine
