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
#include <system_error>
#include <thread>
#include <vector>

#include "DataFixture.h"
#include "engine/system/Random.h"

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

// One generation saved as the child saves it: record by record, or both in the auto-save's batch.
using SaveFn = bool (*)(int generation);

bool SaveGeneration(int generation) {
    Fill(*UserData::inst(), generation);
    DB::inst()->user->SetCid(generation);
    return UserData::saveuserData() && DB::inst()->saveUser("update", false);
}

bool SaveGenerationBatched(int generation) {
    Fill(*UserData::inst(), generation);
    DB::inst()->user->SetCid(generation);
    const DB::SaveResult saved = DB::inst()->saveBoth("update", false);
    return saved.user && saved.state;
}

// Saves generations start+1, start+2, ... through the store until killed, reporting each one
// that is on disk (both records) through the pipe. Never returns.
[[noreturn]] void SaveForever(SaveFn save, int start, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    UserData::inst() = std::make_shared<UserData>();
    for (int generation = start + 1; generation < start + 1'000'000; ++generation) {
        if (!save(generation)) _exit(3);
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
    _exit(0);
}

// A kill ends the process, not the machine: what the kernel has accepted stays. The saves go to
// memory-backed storage when there is some, so that fsync does not make the loop slow.
class SaveCrash : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        if (fs::is_directory("/dev/shm")) {
            char pattern[] = "/dev/shm/restaurant-crash-XXXXXX";
            if (mkdtemp(pattern)) {
                memoryFolder_ = pattern;
                engine::AppPaths::SetDataFolder(memoryFolder_);
            }
        }
    }
    void TearDown() override {
        DataFixture::TearDown();
        std::error_code ec;
        if (!memoryFolder_.empty()) fs::remove_all(memoryFolder_, ec);
    }
    fs::path memoryFolder_;

    void KillWhileSaving(SaveFn save);
};

TEST_F(SaveCrash, AKillWhileSavingAlwaysLeavesTheOldOrTheNewState) { KillWhileSaving(SaveGeneration); }

// The batch renames the two files one after the other: a kill between them leaves one new and
// the other old, each whole.
TEST_F(SaveCrash, AKillWhileSavingBothInOneBatchLeavesEachTheOldOrTheNewState) {
    KillWhileSaving(SaveGenerationBatched);
}

void SaveCrash::KillWhileSaving(SaveFn save) {
    DB& db = MakeStore();
    db.user = std::make_shared<tbl_user>();
    UserData::inst() = std::make_shared<UserData>();
    // How long one generation takes here decides how long the children get before the kill.
    const auto timed = std::chrono::steady_clock::now();
    for (int warmUp = 0; warmUp < 5; ++warmUp) ASSERT_TRUE(save(0));
    const auto perSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed) / 5;
    const int longestWait = static_cast<int>(std::min<std::int64_t>(2 * perSave.count() + 500, 100'000));

    engine::Random::InitState(20240305);
    // What each file held after the last kill; the player state is written first, so it may be one
    // generation ahead of the login record.
    int dataOnDisk = 0;
    int userOnDisk = 0;
    int iterations = 0;
    int killedMidway = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    for (; iterations < 200 && std::chrono::steady_clock::now() < deadline; ++iterations) {
        const int start = std::max(dataOnDisk, userOnDisk);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(save, start, pipeFds[1]);
        }
        close(pipeFds[1]);
        // The first generation is saved whole before the kill is timed: by then the child runs as
        // fast as the measured saves (a fresh fork is slow at first, most of all under sanitizers).
        int reported = 0;
        ASSERT_EQ(read(pipeFds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        ASSERT_EQ(reported, start + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(engine::Random::Range(0, longestWait)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        // The last generation known to be on disk in both files.
        int generation = 0;
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        close(pipeFds[0]);

        // Each file holds the last generation written to it whole, or the one being written.
        const auto oldOrNew = [&](int value) { return value == reported || value == reported + 1; };
        bool fromLastGood = false;
        const int data = LoadedGeneration(fromLastGood);
        ASSERT_FALSE(fromLastGood) << "iteration " << iterations;
        ASSERT_TRUE(oldOrNew(data))
            << "iteration " << iterations << ": player state " << data << ", last reported " << reported;
        const auto user = static_cast<int>(LoadedAccountNumber());
        ASSERT_TRUE(oldOrNew(user))
            << "iteration " << iterations << ": login record " << user << ", last reported " << reported;
        if (data != reported || user != reported) ++killedMidway;
        dataOnDisk = data;
        userOnDisk = user;
    }
    EXPECT_GE(iterations, 50);
    for (const auto& entry : fs::directory_iterator(fs::path(tbl_db::FilePath("x")).parent_path())) {
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    // Some kills must have landed inside a save for the test to mean anything.
    EXPECT_GT(killedMidway, 0);
    EXPECT_GT(dataOnDisk, 0);
}

}  // namespace
