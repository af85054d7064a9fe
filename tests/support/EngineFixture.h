#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame/Engine.h"
#include "engine/system/Log.h"
#include "engine/ui/Screen.h"

// A fresh headless engine per test, with the log entries it wrote. Engine headers only, so the
// engine's tests build and run without the game; game tests use GameFixture.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::Reset();  // screen size is process-wide; each test starts from the default phone
        ResetStateAboveEngine();
        engine_ = std::make_unique<engine::Engine>();
        logId_ = engine::Log::Subscribe([this](const std::string& c, const std::string&, engine::LogType t) {
            logs_.push_back({t, c});
        });
    }
    void TearDown() override {
        engine_.reset();
        ResetStateAboveEngine();
        engine::Log::Unsubscribe(logId_);
    }
    // State above the engine that outlives one engine, reset before it is made and after it is gone.
    virtual void ResetStateAboveEngine() {}

    int CountLogs(engine::LogType type) const {
        int n = 0;
        for (auto& l : logs_) n += l.type == type ? 1 : 0;
        return n;
    }
    bool Logged(engine::LogType type, const std::string& fragment) const {
        for (auto& l : logs_)
            if (l.type == type && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    struct Entry {
        engine::LogType type;
        std::string text;
    };
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Entry> logs_;
    int logId_ = 0;
};
