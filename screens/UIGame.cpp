#include "screens/UIGame.h"

#include <algorithm>
#include <cmath>

#include "core/ToolClass.h"
#include "data/Common.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIGame>("UIGame")
                            .Base<BaseUI>()
                            .Field("_levelProgressPanel", &UIGame::_levelProgressPanel)
                            .Field("_joystick", &UIGame::_joystick)
                            .Field("_scaleTime", &UIGame::_scaleTime)
                            .Done();

void Step(int& queue, bool enqueue) { queue = enqueue ? queue + 1 : std::max(0, queue - 1); }
}  // namespace

void UIGame::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    if (GameManager* gm = GameManager::Instance()) gm->RefreshLevelTarget(0);
}

void UIGame::RefreshLevelProgress(float ratio) {
    ++levelProgressCalls;
    // The bar shows a fill; a value that is no number would show nothing sensible.
    levelProgress = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
}

void UIGame::PlayMoneyEffect(std::function<void()> act) {
    ++moneyFlyEffects;
    if (act) ToolClass::DTDelayMethod(_moneyEffectDelay, std::move(act));
}

void UIGame::RefreshPreIncomeInfo(EFoodType food, float money, bool isDouble) {
    ++incomeInfos;
    lastIncomeFood = food;
    lastIncome = money;
    lastIncomeDouble = isDouble;
}

void UIGame::CheckBoxHint() {
    const CreateExpressBox* boxes = CreateExpressBox::Instance();
    boxHintCount = boxes ? static_cast<int>(boxes->_sceneEBoxList.size()) : 0;
    boxHintShown = boxHintCount > 0;
}

void UIGame::ClearGuestSprite() {
    chefQueue = 0;
    waiterQueue = 0;
    cashierQueue = 0;
}

void UIGame::RefreshChefServerCount(bool enqueue, EGender) {
    if (!Common::HasChef()) {
        chefQueue = 0;
        return;
    }
    Step(chefQueue, enqueue);
}

void UIGame::RefreshWaiterServerCount(bool enqueue, EGender) {
    if (!Common::HasWaiter()) {
        waiterQueue = 0;
        return;
    }
    Step(waiterQueue, enqueue);
}

void UIGame::RefreshCashierServerCount(bool enqueue, EGender) { Step(cashierQueue, enqueue); }
