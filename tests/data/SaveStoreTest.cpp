/*
 * Plays app launches over one save folder and checks what the store keeps on disk, in memory and
 * in the upload queue. Start() restarts the fixture, makes a store and runs initDB, so a second
 * Start() in a test is a later launch over the files the first one left. The account (db.user) and
 * the player state (UserData::inst()) are separate records, each with its own file and its own
 * needsave mark. Config values, the clock and the memory size are read from shared state, so tests
 * that depend on them set them before Start() or before the call that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "DataFixture.h"
#include "data/CChangeStr.h"
#include "engine/system/Application.h"
#include "engine/system/FileIO.h"
#include "engine/native/NativeBridge.h"
#include "engine/frame/Time.h"
#include "services/TAManager.h"

namespace fs = std::filesystem;

namespace {

// Empty text passes, so callers check the length as well.
bool IsLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Checks the 8-4-4-4-12 layout of a version 4 UUID: the dashes stand at 8, 13, 18 and 23, and the
// version digit at index 14 is 4. A wrong length ends only this helper, before the fixed indexes
// are read; the calling test goes on.
void ExpectGuid(const std::string& uid) {
    ASSERT_EQ(uid.size(), 36u) << uid;
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(uid[i], '-') << uid;
    std::string hex = uid;
    hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
    EXPECT_TRUE(IsLowerHex(hex)) << uid;
    EXPECT_EQ(uid[14], '4') << uid;
}

// Writes a record text as its save file, scrambled as the store writes it.
void WriteSave(std::string_view type, std::string_view text) { ASSERT_TRUE(tbl_db::save(text, type)); }

// Runs each test on a fresh fixture; a test shapes the next launch by changing files, tables or
// device values between two calls of Start().
class SaveStore : public DataFixture {
protected:
    // The memory size some tests set is static, so it is put back here or it would carry over into
    // the next test.
    void TearDown() override {
        engine::Application::ResetToDefaults();
        DataFixture::TearDown();
    }
    // One start of the app: a new store over the same folder.
    DB& Start() {
        Restart();
        DB& db = MakeStore();
        db.initDB();
        return db;
    }
    // Moves the game clock to `days` after the fixture's start.
    void ClockAtDay(int days) {
        // Counted from DateTime::Now() and not from the last value set, so ClockAtDay(4) after
        // ClockAtDay(2) means day 4, not day 6. Both clock fields are set together, which ties the
        // new server time to the current engine time.
        tables_->clock.serverTime = *DateTime::Now().AddSeconds(days * 86400.0);
        tables_->clock.startTime = engine::Time::time();
    }
};

TEST_F(SaveStore, AFirstStartMakesAnAccountThatIsWrittenAtOnceAndQueued) {
    DB& db = Start();
    ASSERT_TRUE(db.user);
    ExpectGuid(db.user->uid());
    EXPECT_EQ(db.user->pwd().size(), 32u);
    EXPECT_TRUE(IsLowerHex(db.user->pwd()));
    EXPECT_EQ(db.user->cid(), 0);
    // A new account already stands at 2 after its first start; the next start brings it to 3.
    EXPECT_EQ(db.user->logintimes(), 2);
    EXPECT_TRUE(fs::exists(SaveFolder() / "db_user.dat"));
    EXPECT_TRUE(fs::exists(SaveFolder() / "db_userdata.dat"));
    // Queued while the switch was still on; the switch then follows NetStatus (0).
    ASSERT_EQ(db.savelist().size(), 1u);
    // The key joins the record type and the account number, which is 0 until the server assigns
    // one.
    EXPECT_EQ(db.savelist().begin()->first, "user_0");
    EXPECT_FALSE(db.isOpenSaveWeb);
    ASSERT_TRUE(ShareApi::inst());
    EXPECT_EQ(ShareApi::inst()->retryTimes, 2);
    EXPECT_TRUE(Logged(engine::LogType::Log, "initUser" + db.user->uid()));

    const UserData& data = *UserData::inst();
    EXPECT_EQ(data.diamond(), 10);
    EXPECT_EQ(data.moneyb(), 1.0f);
    EXPECT_EQ(data.moneye(), 4);
    EXPECT_EQ(data.setupSound(), 1);
    EXPECT_EQ(data.setupMusic(), 1);
    EXPECT_EQ(data.setupVibrate(), 1);
    EXPECT_EQ(data.appcodeNum(), -1);
    EXPECT_EQ(data.loginnum(), 1);
    // The day is compared as a cycle of 86400 seconds of the server date, so two times within one
    // day give the same value.
    EXPECT_EQ(data.lastDay(), Fun::TimeCycle(Fun::GetServerDate(), 86400));
    EXPECT_FALSE(data.passDay());
    EXPECT_EQ(data.regTime(), db.user->regtime());

    // Every account is its own.
    const std::string uid = db.user->uid();
    const std::string pwd = db.user->pwd();
    // With the folder gone the next start finds no account and has to make one, which must share
    // neither uid nor password with the first.
    fs::remove_all(SaveFolder());
    DB& other = Start();
    EXPECT_NE(other.user->uid(), uid);
    EXPECT_NE(other.user->pwd(), pwd);
}

TEST_F(SaveStore, ALaterStartLoadsTheAccountAndCountsTheLogin) {
    const std::string uid = Start().user->uid();
    const std::string pwd = db_->user->pwd();
    // Puts the account on disk as it stands after the first start, with 2 logins, so that the next
    // start counts on to 3.
    ASSERT_TRUE(db_->saveUser("update", false));

    DB& db = Start();
    EXPECT_EQ(db.user->uid(), uid);
    EXPECT_EQ(db.user->pwd(), pwd);
    EXPECT_EQ(db.user->logintimes(), 3);
    EXPECT_FALSE(db.user->isNewUser());
    // The loaded account is left dirty by the start, so the raised login count still has to be
    // saved.
    EXPECT_TRUE(db.user->needsave());
    EXPECT_EQ(UserData::inst()->loginnum(), 2);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(SaveStore, ASavedAccountWithoutPasswordGetsOne) {
    tbl_db::CreateDBForder();
    WriteSave("user", R"({"cid":12,"uid":"u-1","pwd":""})");
    DB& db = Start();
    EXPECT_EQ(db.user->cid(), 12);
    EXPECT_EQ(db.user->uid(), "u-1");
    EXPECT_EQ(db.user->pwd().size(), 32u);
    // The password was made in memory at the start; the text read back proves that it also reaches
    // the file, so the next start will not need to make another.
    ASSERT_TRUE(db.saveUser("update", true));
    EXPECT_NE(tbl_db::read("user").find(db.user->pwd()), std::string::npos);
}

TEST_F(SaveStore, ARecordThatIsNotDirtyIsNeitherWrittenNorQueued) {
    DB& db = Start();
    // NetStatus closed the switch at the start. It has to be open here, or the queue would stay
    // empty whatever the record's state.
    db.isOpenSaveWeb = true;
    ASSERT_TRUE(db.saveUser("update", true));
    // Removes both traces of the save before, the queue entry and the file, so that a second write
    // or queueing would show.
    db.removeSaveList("user_0");
    fs::remove(SaveFolder() / "db_user.dat");
    EXPECT_FALSE(db.user->needsave());
    // A clean record has nothing to write, and that counts as success, not failure.
    EXPECT_TRUE(db.saveUser("update", true));
    EXPECT_FALSE(fs::exists(SaveFolder() / "db_user.dat"));
    EXPECT_TRUE(db.savelist().empty());
}

TEST_F(SaveStore, AFailedWriteKeepsTheRecordDirtyUntilAWriteSucceeds) {
    DB& db = Start();
    ASSERT_TRUE(fs::remove_all(SaveFolder()));
    // A plain file now has the folder's path, so no save file can be made beneath it and both
    // records fail to write.
    ASSERT_TRUE(engine::FileIO::WriteText(SaveFolder(), "not a folder"));
    db.user->SetLevel(4);
    EXPECT_FALSE(db.saveUser("update", false));
    EXPECT_TRUE(db.user->needsave());
    UserData::inst()->SetDiamond(99);
    EXPECT_FALSE(UserData::saveuserData());
    EXPECT_TRUE(UserData::inst()->needsave());

    // Only the obstacle is removed. The folder is not made again here, so the save itself has to
    // create it.
    fs::remove(SaveFolder());
    EXPECT_TRUE(db.saveUser("update", false));
    EXPECT_FALSE(db.user->needsave());
    EXPECT_TRUE(UserData::saveuserData());
    EXPECT_FALSE(UserData::inst()->needsave());
}

// The auto-save's batch: both records when they changed; one that fails stays marked while the
// other is written and clean.
TEST_F(SaveStore, BothRecordsSaveInOneBatchAndOnlyAFailedOneStaysMarked) {
    DB& db = Start();
    db.user->SetLevel(4);
    UserData::inst()->SetDiamond(99);
    // The result tells the two records apart: `user` for the account and `state` for the player
    // state.
    DB::SaveResult saved = db.saveBoth("update", false);
    EXPECT_TRUE(saved.user && saved.state);
    EXPECT_FALSE(db.user->needsave() || UserData::inst()->needsave());
    EXPECT_NE(tbl_db::read(tbl_user::type).find("\"level\":4"), std::string::npos);
    EXPECT_NE(tbl_db::read(UserData::type).find("\"diamond\":99"), std::string::npos);

    // Nothing changed: nothing written.
    const auto stamp = fs::last_write_time(tbl_db::FilePath(UserData::type));
    saved = db.saveBoth("update", false);
    EXPECT_TRUE(saved.user && saved.state);
    // An unchanged time stamp shows that the clean record was skipped and not written again with
    // the same content.
    EXPECT_EQ(fs::last_write_time(tbl_db::FilePath(UserData::type)), stamp);

    // The player state cannot be renamed into place: a folder holding a file stands there.
    ASSERT_TRUE(fs::remove(tbl_db::FilePath(UserData::type)));
    ASSERT_TRUE(engine::FileIO::CreateDirectories(tbl_db::FilePath(UserData::type) + "/x"));
    db.user->SetLevel(5);
    UserData::inst()->SetDiamond(100);
    saved = db.saveBoth("update", false);
    EXPECT_TRUE(saved.user);
    EXPECT_FALSE(saved.state);
    EXPECT_FALSE(db.user->needsave());
    EXPECT_TRUE(UserData::inst()->needsave());
    EXPECT_NE(tbl_db::read(tbl_user::type).find("\"level\":5"), std::string::npos);
    EXPECT_TRUE(Logged(engine::LogType::Error, "存档文件保存失败=========db_userdata.dat"));
    // The new content goes to a .tmp file that is renamed into place; when the rename fails, the
    // .tmp file must not be left behind.
    EXPECT_FALSE(fs::exists(tbl_db::FilePath(UserData::type) + ".tmp"));

    fs::remove_all(tbl_db::FilePath(UserData::type));
    // The 100 diamonds are not set again. They are written now because the failed save left the
    // record marked.
    saved = db.saveBoth("update", false);
    EXPECT_TRUE(saved.user && saved.state);
    EXPECT_FALSE(UserData::inst()->needsave());
    EXPECT_NE(tbl_db::read(UserData::type).find("\"diamond\":100"), std::string::npos);
}

TEST_F(SaveStore, AnUnreadableAccountIsKeptAsideAndItsLastGoodCopyUsed) {
    DB& first = Start();
    const std::string uid = first.user->uid();
    first.user->SetCid(9);
    ASSERT_TRUE(first.saveUser("update", false));
    // The file breaks (a bad sector, a foreign write): its previous content is still beside it.
    ASSERT_TRUE(engine::FileIO::WriteText(SaveFolder() / "db_user.dat", "\xE2\x82\xAC"));

    DB& db = Start();
    EXPECT_EQ(db.user->uid(), uid);
    // The copy beside the file is one save behind: the number 9 was only in the broken file, so
    // the 0 from before that save comes back.
    EXPECT_EQ(db.user->cid(), 0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "存档文件失败db_user.dat"));
    EXPECT_TRUE(fs::exists(SaveFolder() / "db_user.dat.corrupt"));
    // After the fallback the account can be saved under its usual name again, and the text read
    // back holds the same uid.
    EXPECT_TRUE(db.saveUser("update", false));
    EXPECT_EQ(tbl_user::FromText(tbl_db::read("user"))->uid(), uid);
}

// The account file was written only once, so no earlier copy stands beside it to fall back on.
TEST_F(SaveStore, WithNothingReadableANewAccountStartsAndTheOldFileStays) {
    tbl_db::CreateDBForder();
    // Scrambled as ours, but not a record.
    WriteSave("user", "{\"cid\":");
    // Taken before the start, so that the file moved aside can be compared byte for byte.
    const auto before = engine::FileIO::ReadBytes(SaveFolder() / "db_user.dat").value;

    DB& db = Start();
    ExpectGuid(db.user->uid());
    EXPECT_TRUE(Logged(engine::LogType::Error, "initUser Error:"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "starting a new account"));
    EXPECT_EQ(engine::FileIO::ReadBytes(SaveFolder() / "db_user.dat.corrupt").value, before);
}

TEST_F(SaveStore, AnUnreadablePlayerStateIsNotReplacedWhenItCannotBeMovedAside) {
    tbl_db::CreateDBForder();
    WriteSave("userdata", "not json");
    // Takes the names .corrupt, .2.corrupt and so on up to .100.corrupt, which leaves the store no
    // free name to move the unreadable file to.
    for (int n = 1; n <= 100; ++n) {
        const std::string name = n == 1 ? ".corrupt" : "." + std::to_string(n) + ".corrupt";
        ASSERT_TRUE(engine::FileIO::WriteText(SaveFolder() / ("db_userdata.dat" + name), "x"));
    }
    const auto before = engine::FileIO::ReadBytes(SaveFolder() / "db_userdata.dat").value;
    Start();
    ASSERT_TRUE(UserData::inst());
    EXPECT_EQ(UserData::inst()->diamond(), 10);
    // The game runs on default values, but saving them would overwrite the one copy of the old
    // state, so the save is refused and the file keeps its bytes.
    EXPECT_FALSE(UserData::saveuserData());
    EXPECT_EQ(engine::FileIO::ReadBytes(SaveFolder() / "db_userdata.dat").value, before);
}

TEST_F(SaveStore, TheUploadSwitchFollowsNetStatus) {
    // Set before Start(), because the switch takes its value from the config during the start.
    // Here 1 opens it and 2 does not.
    tables_->config->NetStatus = 1;
    EXPECT_TRUE(Start().isOpenSaveWeb);
    tables_->config->NetStatus = 2;
    EXPECT_FALSE(Start().isOpenSaveWeb);
}

TEST_F(SaveStore, TheServerAssignsTheAccountNumberOnceAndFailedKeysAreQueuedAgain) {
    DB& db = Start();
    db.isOpenSaveWeb = true;
    db.removeSaveList("user_0");

    // The first success moves the number from 0 to 77. The 88 that follows is ignored, because a
    // number other than 0 is final.
    db.SaveOK(77, "ok", "done", Json(), "user_0|");
    EXPECT_EQ(db.user->cid(), 77);
    EXPECT_TRUE(db.savelist().empty());
    db.SaveOK(88, "ok", "done", Json(), "user_0|");
    EXPECT_EQ(db.user->cid(), 77);

    // A failed upload of "user_0", arriving after the number was assigned, goes out under the new key.
    db.SaveOK(0, "netError", "user_0|", Json(), "user_0|");
    ASSERT_EQ(db.savelist().size(), 1u);
    EXPECT_EQ(db.savelist().begin()->first, "user_77");
    EXPECT_TRUE(Logged(engine::LogType::Log, "异步数据出错, 重新加入队列:user_0"));
    // Keys of other record types are dropped; a key already queued is not doubled.
    db.SaveOK(0, "err", "user_77|shop_3|", Json(), "");
    // The last argument was empty in this call, so the failed keys come from the third one, split
    // at each "|".
    EXPECT_EQ(db.savelist().size(), 1u);

    // With the switch off nothing is queued.
    db.removeSaveList("user_77");
    db.isOpenSaveWeb = false;
    db.SaveOK(0, "netError", "user_0|", Json(), "user_0|");
    EXPECT_TRUE(db.savelist().empty());
}

TEST_F(SaveStore, TheBatchHoldsEachQueuedRecordWithUploadDates) {
    DB& db = Start();
    db.user->SetRegtime(*DateTime::FromParts(2024, 3, 5, 8, 9, 10));
    // The registration time was changed after the start had queued the record, yet the batch shows
    // the new value: it carries the record's present content.
    const Json batch = Json::parse(db.QueueJson());
    ASSERT_TRUE(batch.contains("user_0"));
    EXPECT_EQ(batch["user_0"]["regtime"], "2024-03-05 08:09:10");
    EXPECT_EQ(batch["user_0"]["uid"], db.user->uid());
    // A "|" follows each key, the last one too; SaveOK takes keys back in the same form.
    EXPECT_EQ(db.QueueKeys(), "user_0|");
}

TEST_F(SaveStore, ExperienceRaisesAsManyLevelsAsItPaysFor) {
    tbl_user user;
    EXPECT_EQ(user.GetLvlExp(), 200);
    user.SetLevel(2);
    EXPECT_EQ(user.GetLvlExp(), 255);
    user.SetLevel(1);
    // Level 1 costs 200 and level 2 costs 255, so 455 pays for exactly two levels: 455 - 200 - 255
    // = 0, at level 3.
    user.AddExp(455);
    EXPECT_EQ(user.level(), 3);
    EXPECT_EQ(user.exp(), 0);
    user.SetLevel(999);
    // Level 999 is the top, and experience gained there is dropped, not stored.
    user.AddExp(1'000'000);
    EXPECT_EQ(user.level(), 999);
    EXPECT_EQ(user.exp(), 0);
}

TEST_F(SaveStore, DayCountersFollowTheGameClock) {
    DB& db = Start();
    UserData& data = *UserData::inst();
    EXPECT_EQ(data.logindaycount(), 1);

    // A second check within one day must change nothing, or each check would count as a login day.
    data.checkPassDay();  // the same day again
    EXPECT_FALSE(data.passDay());
    EXPECT_EQ(data.logindaycount(), 1);
    EXPECT_EQ(data.logindaylink(), 1);

    ClockAtDay(1);
    data.checkPassDay();
    EXPECT_TRUE(data.passDay());
    EXPECT_EQ(data.logindaylink(), 2);
    EXPECT_EQ(data.logindaycount(), 2);
    EXPECT_EQ(db.user->logindays(), 2);

    ClockAtDay(2);
    data.checkPassDay();
    EXPECT_EQ(data.logindaylink(), 3);

    // Day 3 is skipped, so the run of days in a row falls to 0, not 1. The count of days played
    // still rises, from 3 to 4, since it counts days with a login and not days gone by.
    ClockAtDay(4);  // a day missed
    data.checkPassDay();
    EXPECT_TRUE(data.passDay());
    EXPECT_EQ(data.logindaylink(), 0);
    EXPECT_EQ(data.logindaycount(), 4);
    EXPECT_EQ(db.user->logindays(), 4);
    EXPECT_EQ(data.lastDay(), Fun::TimeCycle(Fun::GetServerDate(), 86400));
}

TEST_F(SaveStore, ALowMemoryDeviceGetsTheLowestQualityAtEveryStart) {
    engine::Application::SetSystemMemorySize(1024);
    Start();
    EXPECT_EQ(UserData::inst()->setupQuality(), 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);

    // Starts from quality 1, so a start that still forced the lowest quality at 4096 would show as
    // 0.
    engine::QualitySettings::SetQualityLevel(1);
    engine::Application::SetSystemMemorySize(4096);
    Start();
    EXPECT_EQ(UserData::inst()->setupQuality(), 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

TEST_F(SaveStore, TheFrameRateTestOfALoadedRecordDecidesTenSecondsAfterLoading) {
    engine::Application::SetSystemMemorySize(4096);
    tbl_db::CreateDBForder();
    WriteSave("userdata", R"({"bBeginFpsNewUser":true,"setupQuality":1})");
    // Lets the game clock leave zero before the record is loaded, as the ten seconds run from
    // loading.
    engine_->RunGameSeconds(3.0f);
    Start();
    UserData& data = *UserData::inst();
    ASSERT_TRUE(data.bBeginFpsNewUser());
    data.WriteFps(60);
    // A sample within the ten seconds is only collected; nothing is decided yet.
    EXPECT_EQ(data.autoQualityed(), 0);
    EXPECT_EQ(data.setupQuality(), 1);
    engine_->RunGameSeconds(10.5f);
    // Ten seconds on, the average of the samples taken so far (60) decides: the quality stays.
    data.WriteFps(30);
    // The late 30 only triggers the decision. Were it counted, the average would be 45 and not 60.
    EXPECT_EQ(data.autoQualityed(), 1);
    EXPECT_EQ(data.setupQuality(), 1);
    EXPECT_FALSE(data.bBeginFpsNewUser());

    // No samples at all before the ten seconds: the lowest quality.
    Restart();
    WriteSave("userdata", R"({"bBeginFpsNewUser":true})");
    Start();
    // No sample is given in this time. The 60 that comes after it is not counted either, so there
    // is no average to speak for a better quality.
    engine_->RunGameSeconds(10.5f);
    UserData::inst()->WriteFps(60);
    EXPECT_EQ(UserData::inst()->setupQuality(), 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(Logged(engine::LogType::Log, "fps:getfps1 < fps55"));
}

TEST_F(SaveStore, ANewPlayerRecordsTheABKeysAimedAtNewPlayersAndIsReported) {
    auto& bridge = engine::NativeBridge::Instance();
    // The bridge is one instance for the whole process, so calls logged earlier would spoil the
    // counts below.
    bridge.callLog().Clear();
    // Has to be there before Start(), since the new player is reported while the store starts.
    root_->AddComponent<TAManager>()->OnInit();
    ABData newcomers;
    newcomers.newuser = 1;
    tables_->config->ABTest.insert_or_assign("camSize", newcomers);
    // Each of the other two entries misses one condition: this one is not aimed at new players,
    // and unknownKey is aimed at them but is not a known key. Only camSize meets both.
    tables_->config->ABTest.insert_or_assign("task_2_2", ABData());
    tables_->config->ABTest.insert_or_assign("unknownKey", newcomers);

    Start();
    EXPECT_EQ(UserData::inst()->ABTestNewUserData(), (std::vector<std::string>{"camSize"}));
    const auto events = bridge.callLog().CallsTo("SetTrackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<std::string>(events[0].args[0]), "NewPlayer");
    EXPECT_EQ(bridge.callLog().Count("SetUserPropertiesOnce"), 1);
}

}  // namespace
