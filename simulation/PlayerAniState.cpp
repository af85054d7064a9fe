#include "simulation/PlayerAniState.h"

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool named = engine::EnumNames<EIKLimit>::Set(
    {{"None", EIKLimit::None}, {"LeftHand", EIKLimit::LeftHand}, {"RightHand", EIKLimit::RightHand}});
const bool registered = engine::TypeRegistry::Register<PlayerAniState>("PlayerAniState")
                            .Field("_animator", &PlayerAniState::_animator)
                            .Field("_knife", &PlayerAniState::_knife)
                            .Field("_pot", &PlayerAniState::_pot)
                            .Field("_board", &PlayerAniState::_board)
                            .Field("_pencil", &PlayerAniState::_pencil)
                            .Field("_cup", &PlayerAniState::_cup)
                            .Field("_bindPos", &PlayerAniState::_bindPos)
                            .Field("_holdFoodPos", &PlayerAniState::_holdFoodPos)
                            .Field("_propTra", &PlayerAniState::_propTra)
                            .Field("_curIKLimit", &PlayerAniState::_curIKLimit)
                            .Done();
}

void PlayerAniState::CrossAni(int, float) {}
void PlayerAniState::SwitchDefault() {}
void PlayerAniState::SwitchState(std::string_view, bool) {}
void PlayerAniState::SwitchState(std::string_view, float) {}
void PlayerAniState::PlayOrderAni() {}
bool PlayerAniState::IsPlayOrder() const { return false; }
void PlayerAniState::StopOrderAni() {}
void PlayerAniState::ClearPlayerAniState() {}
