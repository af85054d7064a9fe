#pragma once

#include "startup/gameRoot.h"
#include "support/EngineFixture.h"

// A fresh headless engine and a fresh run's state per test, with the log entries it wrote.
class GameFixture : public EngineFixture {
protected:
    void ResetStateAboveEngine() override { gameRoot::ResetRunState(); }
};
