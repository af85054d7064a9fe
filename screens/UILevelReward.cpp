/*
 * Registers UILevelReward by name, with BaseUI as its base.
 */
#include "screens/UILevelReward.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UILevelReward>("UILevelReward").Base<BaseUI>().Done();
}  // namespace
