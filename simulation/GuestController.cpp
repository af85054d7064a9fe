#include "simulation/GuestController.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Chair.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GuestController>("GuestController").Done();
}

void GuestController::Init() {}
void GuestController::GetTableChairPair() {}
void GuestController::RefreshUnlockChair() {}
void GuestController::AddTable(FurnitureTarget*) {}
void GuestController::AddChair(FurnitureTarget*) {}
void GuestController::GenerateGuest() {}
void GuestController::RandomGuestGerder(Chair*) {}
void GuestController::CreateGuestOnce(EGender, Chair*) {}
void GuestController::BroadcastGuestJump(EFoodType, bool) {}
void GuestController::ClearGuestCtrlCache() {}
