#include "simulation/MenuController.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Food.h"

namespace {
const bool registered = engine::TypeRegistry::Register<MenuController>("MenuController").Done();
}

void MenuController::InMenu(Food*) {}
void MenuController::OutMenu(EFoodType, Food*) {}
void MenuController::AddGuestFood(Food*) {}
bool MenuController::HasWaitMenu() const { return false; }
bool MenuController::HasMenuGuest() const { return false; }
Food* MenuController::GetFirstFood() const { return nullptr; }
int MenuController::GetMenuFoodCount() const { return 0; }
