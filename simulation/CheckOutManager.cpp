#include "simulation/CheckOutManager.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Guest.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CheckOutManager>("CheckOutManager").Done();
}

void CheckOutManager::Init() {}
void CheckOutManager::GetPointList() {}
void CheckOutManager::GuestEnqueue(Guest*) {}
void CheckOutManager::PosCorrection(Guest*) {}
bool CheckOutManager::CheckOutReady() const { return false; }
Guest* CheckOutManager::HasWaitGuest() const { return nullptr; }
void CheckOutManager::GuestDequeue() {}
