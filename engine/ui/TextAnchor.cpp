#include "engine/ui/TextAnchor.h"

#include "engine/object/EnumNames.h"

namespace engine {

namespace {

// Content may name an alignment ("MiddleCenter") instead of its number.
const bool names = EnumNames<TextAnchor>::Set({{"UpperLeft", TextAnchor::UpperLeft},
                                               {"UpperCenter", TextAnchor::UpperCenter},
                                               {"UpperRight", TextAnchor::UpperRight},
                                               {"MiddleLeft", TextAnchor::MiddleLeft},
                                               {"MiddleCenter", TextAnchor::MiddleCenter},
                                               {"MiddleRight", TextAnchor::MiddleRight},
                                               {"LowerLeft", TextAnchor::LowerLeft},
                                               {"LowerCenter", TextAnchor::LowerCenter},
                                               {"LowerRight", TextAnchor::LowerRight}});

}  // namespace

}  // namespace engine
