#include "simulation/Guest.h"

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/Chair.h"
#include "simulation/Food.h"
#include "simulation/GuestPoint.h"

namespace {
const bool named =
    engine::EnumNames<EGender>::Set({{"None", EGender::None}, {"Man", EGender::Man}, {"Woman", EGender::Woman}});
// The content keys of the guest templates.
const bool registered = engine::TypeRegistry::Register<Guest>("Guest")
                            .Field("_gender", &Guest::_gender)
                            .Field("_agent", &Guest::_agent)
                            .Field("_animator", &Guest::_animator)
                            .Field("_menuSprite", &Guest::_menuSprite)
                            .Field("_fork", &Guest::_forkObj)
                            .Field("_knife", &Guest::_knifeObj)
                            .Field("_coffeePos", &Guest::_coffeePos)
                            .Done();
}

void Guest::Init(EGender, Chair*) {}
void Guest::SetGuestAITarget(EAITarget, const glm::vec3&) {}
void Guest::StartOrder() {}
void Guest::MenuSpriteAnim() {}
void Guest::OpenChangeAni() {}
void Guest::KillChangeAni() {}
void Guest::StartChangeAni() {}
void Guest::ExitRandomAni() {}
void Guest::SetTableWareState(bool) {}
void Guest::LoopMenuSpriteAnim() {}
void Guest::KillMenuSpriteAnim() {}
void Guest::ClearProgress() {}
void Guest::FinishOrderAni() {}
void Guest::CheckDoubleMenu() {}
void Guest::GetFood(Food*, engine::Component*) {}
void Guest::ShowStateImage(bool, const std::string&) {}
void Guest::PlayEatAni() {}
void Guest::StopEatAni() {}
void Guest::FinishEat() {}
void Guest::Queuing(GuestPoint*, std::function<void()>) {}
void Guest::Exit() {}
void Guest::HideThis() {}
void Guest::Recycle() {}
void Guest::Update() {}
void Guest::OnTriggerStay(engine::Collider*) {}
void Guest::OnTriggerExit(engine::Collider*) {}
