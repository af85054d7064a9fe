#include "data/UpgradePay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/SafeMath.h"

std::optional<int> UpgradePay::DiamondPrice(int cost) {
    const GameData* economy = GameData::Instance();
    const RunState* root = RunState::Tables();
    if (!economy || !root) return std::nullopt;
    const SceneUpTarget* targets = root->upTargetDic.get(Common::GetCurSceneName());
    if (!targets) return std::nullopt;
    const std::string cardNum = std::to_string(economy->CardNum());
    const auto row = std::find_if(targets->TargetData.begin(), targets->TargetData.end(),
                                  [&](const UpTarget& r) { return r.cardNum == cardNum; });
    if (row == targets->TargetData.end()) return std::nullopt;
    const auto exchange = CFunc::ParseInt32(row->exchange);
    if (!exchange || *exchange <= 0) return std::nullopt;
    return SafeMath::TruncToInt(std::ceil(static_cast<float>(cost) / static_cast<float>(*exchange)));
}

UpgradePay::Way UpgradePay::WayFor(int cost) {
    const GameData* economy = GameData::Instance();
    if (!economy) return Way::None;
    if (economy->CanPurchaseByMoney(static_cast<float>(cost))) return Way::Money;
    const auto diamonds = DiamondPrice(cost);
    if (diamonds && economy->CanPurchaseByDiamond(static_cast<float>(*diamonds))) return Way::Diamond;
    return Way::None;
}
