#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "data/DataFixture.h"
#include "data/RecordJson.h"

namespace {

// A NaN or infinity would be written as null, and a file holding null where a number belongs
// no longer reads back as the player state: such a record is never written over the old file.
class NonFiniteSave : public DataFixture {
protected:
    DB& Start() {
        Restart();
        DB& db = MakeStore();
        db.initDB();
        return db;
    }
};

TEST_F(NonFiniteSave, APlayerStateWithANonFiniteNumberKeepsItsOldFile) {
    const struct {
        const char* name;
        float value;
    } cases[] = {{"nan", std::numeric_limits<float>::quiet_NaN()},
                 {"infinity", std::numeric_limits<float>::infinity()},
                 {"-infinity", -std::numeric_limits<float>::infinity()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DB& db = Start();
        UserData::inst()->SetDiamond(42);
        UserData::inst()->SetTotalLtv(1.5f);
        ASSERT_TRUE(db.saveBoth("update", false).state);
        const std::string good = tbl_db::read(UserData::type);

        UserData::inst()->SetTotalLtv(c.value);
        UserData::inst()->SetDiamond(43);
        db.user->SetLevel(7);
        const DB::SaveResult saved = db.saveBoth("update", false);
        EXPECT_FALSE(saved.state);
        EXPECT_TRUE(saved.user);  // the login record is still written
        EXPECT_TRUE(UserData::inst()->needsave());
        EXPECT_EQ(tbl_db::read(UserData::type), good);
        EXPECT_FALSE(UserData::saveuserData());
        EXPECT_EQ(tbl_db::read(UserData::type), good);
        EXPECT_TRUE(Logged(engine::LogType::Error, "not finite"));

        // Mended, the next save writes it.
        UserData::inst()->SetTotalLtv(2.0f);
        EXPECT_TRUE(UserData::saveuserData());
        EXPECT_NE(tbl_db::read(UserData::type).find("\"diamond\":43"), std::string::npos);
        EXPECT_TRUE(UserData::FromText(tbl_db::read(UserData::type)) != nullptr);
    }
}

TEST_F(NonFiniteSave, ANonFiniteSampleInAListIsRefusedAFiniteRecordIsNot) {
    DB& db = Start();
    // A finite record writes; the counter only moves for NaN and infinities.
    const auto before = RecordJson::NonFiniteWrites();
    EXPECT_TRUE(db.user->SaveText("user").has_value());
    EXPECT_EQ(RecordJson::NonFiniteWrites(), before);
    UserData::inst()->SetTotalRewardEcpm({1.0f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_FALSE(UserData::inst()->SaveText(UserData::type).has_value());
}

}  // namespace
