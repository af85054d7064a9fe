#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/object/SceneObject.h"
#include "startup/globalData.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "tests/support/LocalHttpServer.h"

// A fresh engine with its own data and packaged folders, and a local content server whose
// handlers count their hits. Handlers must be registered before StartServer().
class LoaderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::AppPaths::SetDataFolder(data_ / "data");
        engine::AppPaths::SetPackagedFolder(data_ / "packaged");
    }
    void TearDown() override {
        release_ = true;
        // The engine closes its kept-alive connections first, so the server stops at once.
        EngineFixture::TearDown();
        server_.Stop();
        engine::AppPaths::SetDataFolder({});
        engine::AppPaths::SetPackagedFolder({});
    }

    std::filesystem::path DataFile(std::string_view relative) const { return data_ / "data" / relative; }
    std::filesystem::path PackagedFile(std::string_view relative) const { return data_ / "packaged" / relative; }
    void WriteData(std::string_view relative, std::string_view text) {
        ASSERT_TRUE(engine::FileIO::WriteText(DataFile(relative), text));
    }
    void WritePackaged(std::string_view relative, std::string_view text) {
        ASSERT_TRUE(engine::FileIO::WriteText(PackagedFile(relative), text));
    }
    std::string ReadData(std::string_view relative) const {
        return engine::FileIO::ReadText(DataFile(relative)).value;
    }

    // Serves `body` at the resource root + "/" + relative and counts the requests.
    void Serve(const std::string& relative, std::string body, std::atomic<int>* hits = nullptr) {
        server_.server().Get(std::string(kRoot) + "/" + relative,
                             [body = std::move(body), hits](const httplib::Request&, httplib::Response& res) {
                                 if (hits) ++*hits;
                                 res.set_content(body, "application/octet-stream");
                             });
    }
    // Holds the request until the test ends (at most 3 s).
    void Stall(const std::string& relative) {
        auto hold = [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 600 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        };
        server_.server().Get(std::string(kRoot) + "/" + relative, hold);
    }
    void StartServer() {
        ASSERT_TRUE(server_.Start());
        RunState::Current().nowResUrl = server_.Url(kRoot);
    }
    // A root where nothing listens.
    void PointAtDeadServer() {
        test::LocalHttpServer dead;
        ASSERT_TRUE(dead.Start());
        const std::string url = dead.Url(kRoot);
        dead.Stop();
        RunState::Current().nowResUrl = url;
    }

    // Steps frames (with a little real time for the server threads) until done, at most ~5 s.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2500; ++i) {
            if (done()) return true;
            engine_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static constexpr std::string_view kRoot = "/Corvanthelume/res/en_android";

    TempFolder data_{"restaurant-loaders"};
    test::LocalHttpServer server_;
    std::atomic<bool> release_{false};
};
