#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DataFixture.h"
#include "engine/Random.h"

namespace fs = std::filesystem;

namespace {

// One generation of the player's progress: every field the test checks derives from it, so a
// record mixed from two generations cannot pass.
void Fill(UserData& data, int generation) {
    data.SetLoginnum(generation);
    data.SetDiamond(generation * 3);
    data.SetVer("gen-" + std::to_string(generation));
    std::vector<float> samples;
    for (int i = 0; i < 400; ++i) samples.push_back(static_cast<float>(generation) + static_cast<float>(i) * 0.25f);
    data.SetTotalRewardEcpm(samples);
}

// The generation a loaded record holds, or -1 when it is not one whole generation.
int GenerationOf(const UserData& data) {
    const int g = data.loginnum();
    if (data.diamond() != g * 3 || data.ver() != "gen-" + std::to_string(g)) return -1;
    const auto& samples = data.totalRewardEcpm();
    if (samples.size() != 400) return -1;
    for (int i = 0; i < 400; ++i) {
        if (samples[i] != static_cast<float>(g) + static_cast<float>(i) * 0.25f) return -1;
    }
    return g;
}

int LoadedGeneration(bool& fromLastGood) {
    std::shared_ptr<UserData> loaded;
    const SaveLoad found = tbl_db::Load(UserData::type, [&](const std::string& text, std::string& error) {
        loaded = UserData::FromText(text, &error);
        return loaded != nullptr;
    });
    fromLastGood = found.fromLastGood;
    return found.ok() ? GenerationOf(*loaded) : -2;
}

std::int64_t LoadedAccountNumber() {
    std::shared_ptr<tbl_user> loaded;
    const SaveLoad found = tbl_db::Load(tbl_user::type, [&](const std::string& text, std::string& error) {
        loaded = tbl_user::FromText(text, &error);
        return loaded != nullptr;
    });
    return found.ok() && !found.fromLastGood ? loaded->cid() : -2;
}

// Saves generations start+1, start+2, ... through the store until killed, reporting each one
// that is on disk (both records) through the pipe. Never returns.
[[noreturn]] void SaveForever(int start, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto data = std::make_shared<UserData>();
    UserData::inst = data;
    DB* db = DB::inst;
    for (int generation = start + 1; generation < start + 1'000'000; ++generation) {
        Fill(*data, generation);
        db->user->SetCid(generation);
        if (!UserData::saveuserData() || !db->saveUser("update", false)) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
    _exit(0);
}

using SaveCrash = DataFixture;

TEST_F(SaveCrash, AKillWhileSavingAlwaysLeavesTheOldOrTheNewState) {
    DB& db = MakeStore();
    db.user = std::make_shared<tbl_user>();
    db.user->SetCid(0);
    UserData::inst = std::make_shared<UserData>();
    Fill(*UserData::inst, 0);
    ASSERT_TRUE(UserData::saveuserData());
    ASSERT_TRUE(db.saveUser("insert", false));

    engine::Random::InitState(20240305);
    // What each file held after the last kill; the player state is written first, so it may be one
    // generation ahead of the login record.
    int dataOnDisk = 0;
    int userOnDisk = 0;
    int iterations = 0;
    int killedMidway = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (; iterations < 200 && std::chrono::steady_clock::now() < deadline; ++iterations) {
        const int start = std::max(dataOnDisk, userOnDisk);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(start, pipeFds[1]);
        }
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(engine::Random::Range(0, 6000)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        // The last generation known to be on disk in both files.
        int reported = start;
        int generation = 0;
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        close(pipeFds[0]);

        // Each file holds the last generation written to it whole, or the one being written.
        const auto oldOrNew = [&](int value, int before) {
            return value == reported || value == reported + 1 || (reported == start && value == before);
        };
        bool fromLastGood = false;
        const int data = LoadedGeneration(fromLastGood);
        ASSERT_FALSE(fromLastGood) << "iteration " << iterations;
        ASSERT_TRUE(oldOrNew(data, dataOnDisk))
            << "iteration " << iterations << ": player state " << data << ", last reported " << reported;
        const auto user = static_cast<int>(LoadedAccountNumber());
        ASSERT_TRUE(oldOrNew(user, userOnDisk))
            << "iteration " << iterations << ": login record " << user << ", last reported " << reported;
        if (data != reported || user != reported) ++killedMidway;
        dataOnDisk = data;
        userOnDisk = user;
    }
    EXPECT_GE(iterations, 50);
    for (const auto& entry : fs::directory_iterator(SaveFolder())) {
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    // Some kills must have landed inside a save for the test to mean anything.
    EXPECT_GT(killedMidway, 0);
    EXPECT_GT(dataOnDisk, 0);
}

}  // namespace
