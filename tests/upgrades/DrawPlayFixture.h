#pragma once

// A fresh save booted into the first restaurant with its first five pieces drawn and placed: the
// card tutorial's draws are the next ones.

#include <gtest/gtest.h>

#include "data/GameData.h"
#include "support/PlayFixture.h"
#include "upgrades/UIDrawCard.h"

class DrawPlayFixture : public PlayFixture {
protected:
    ::testing::AssertionResult BootWithFirstFivePlaced() {
        if (auto booted = BootToPlay(); !booted) return booted;
        for (int id = 1; id <= 5; ++id) {
            Economy()->SavePurchasedFurniture(id);
            Economy()->SaveUnlockFurniture("scene1", id);
            Economy()->SaveUnlockCard(id);
        }
        draw = UIDrawCard::inst();
        if (!draw) return ::testing::AssertionFailure() << "no card draw";
        return ::testing::AssertionSuccess();
    }

    UIDrawCard* draw = nullptr;
};
