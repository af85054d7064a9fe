#pragma once

// The reward kind of a rewarded advert; the numbers are fixed. Only the upgrade and card kinds
// (13 to 16) grant anything; the others show the advert and only count it.
enum class ERewardAdsCallBack : int {
    None = 0,
    BuyFurniture = 1,
    ChangeFurniture = 2,
    UpgrateFurLevel = 3,
    UnlockChef = 4,
    UnlockWaiter = 5,
    UnlockCashier = 6,
    UpgrateMenu = 7,
    DoubleMoney = 8,
    DoubleOffline = 9,
    UnlockScene = 10,
    MoneyHeap = 11,
    NewFoodBuff = 12,
    UpFurLevel = 13,
    UpNpcLevel = 14,
    UpFoodLevel = 15,
    ExtraCard = 16,
};
