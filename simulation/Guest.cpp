#include "simulation/Guest.h"

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool named =
    engine::EnumNames<EGender>::Set({{"None", EGender::None}, {"Man", EGender::Man}, {"Woman", EGender::Woman}});
const bool registered = engine::TypeRegistry::Register<Guest>("Guest")
                            .Field("_gender", &Guest::_gender)
                            .Field("_agent", &Guest::_agent)
                            .Field("_animator", &Guest::_animator)
                            .Field("_menuSprite", &Guest::_menuSprite)
                            .Field("_fork", &Guest::_fork)
                            .Field("_knife", &Guest::_knife)
                            .Field("_coffeePos", &Guest::_coffeePos)
                            .Done();
}
