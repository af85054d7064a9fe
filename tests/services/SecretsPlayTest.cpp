// Secrets stay where they were put. A run with planted values for the identity service's code, the
// short-video platform's client key, secret and token, the signing key and an identity number
// goes through the identity check, the platform client, a signature and refused addresses that
// carry them; afterwards no file the run left (the log file, the native call log, the stored
// settings apart from the planted entries, the saves descrambled) and no log line holds any.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CheckOnPlayFixture.h"
#include "IdentityNumbers.h"
#include "data/CChangeStr.h"
#include "data/ShareApi.h"
#include "data/UserData.h"
#include "data/tbl_db.h"
#include "engine/native/NativeBridge.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebResponse.h"
#include "screens/UIMain.h"
#include "services/APIValidation.h"
#include "services/AddictionPreventionUI.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppCode = "a99c0de0planted00000000000000001";
constexpr const char* kClientKey = "ck0planted0key01";
constexpr const char* kClientSecret = "5ec0planted0client0secret0000001";
constexpr const char* kSignKey = "519n0planted0key0000000000000000";
constexpr const char* kToken = "t0ken0planted0access";
constexpr const char* kPassword = "pw0planted0user";
constexpr const char* kName = "测试甲乙";
constexpr const char* kService = "https://eid.play.invalid";
constexpr const char* kOpenApi = "https://open.play.invalid";

// A valid identity number of our own.
std::string Number() { return test::WithCheckCharacter("44030419900307581"); }

class RoutineHost : public engine::Component {};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A save file as the game reads it: its UTF-8 text is the scrambled bytes as Latin-1 characters.
std::string Descrambled(const std::string& file) {
    std::string latin1;
    for (std::size_t i = 0; i < file.size();) {
        const auto c = static_cast<unsigned char>(file[i]);
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < file.size()) {
            latin1 += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(file[i + 1]) & 0x3F));
            i += 2;
        } else {
            latin1 += '?';
            ++i;
        }
    }
    return CChangeStr::jje(latin1, tbl_db::kSaveKey);
}

class Secrets : public CheckOnPlayFixture {
protected:
    void SetUp() override {
        CheckOnPlayFixture::SetUp();
        // A game-server address that is refused, with a user part and a token in its query.
        EditConfig([](nlohmann::ordered_json& config) {
            config["webUrl"] =
                std::string("http://planted-user:") + kPassword + "@203.0.113.9/api?access_token=" + kToken;
        });
    }
    void TearDown() override {
        engine::Log::CloseFile();
        CheckOnPlayFixture::TearDown();
    }
    fs::path Run() const { return DataFolder() / "run"; }
};

using SecretsPlayTest = Secrets;

TEST_F(SecretsPlayTest, NoFileTheRunLeavesAndNoLogLineHoldsAPlantedValue) {
    const std::string number = Number();
    fs::create_directories(Run());
    ASSERT_TRUE(engine::Log::OpenFile((Run() / "restaurant.log").string()));
    ASSERT_TRUE(engine::NativeBridge::Instance().callLog().SetFile(Run() / engine::NativeCallLog::kFileName));
    const std::vector<std::pair<const char*, std::string>> planted = {
        {AddictionPreventionUI::kServiceUrlKey, kService},
        {AddictionPreventionUI::kAppCodeKey, kAppCode},
        {ShareApi::kApiUrlKey, kOpenApi},
        {ShareApi::kClientKeyKey, kClientKey},
        {ShareApi::kClientSecretKey, kClientSecret},
        {APIValidation::kSecretKeyKey, kSignKey},
    };
    for (const auto& [key, value] : planted) engine::StoredSettings::SetString(key, value);

    ASSERT_TRUE(BootToPlay());
    auto& web = engine::WebRequests::Instance();
    int identityRequests = 0, platformRequests = 0;
    web.AddResponder(kService, [&](const engine::WebRequest&) {
        ++identityRequests;
        return engine::WebResponse{200, {}, R"({"code":"0","result":{"res":"1","birthday":"19900307"}})"};
    });
    web.AddResponder(kOpenApi, [&](const engine::WebRequest&) {
        ++platformRequests;
        return engine::WebResponse{
            200, {}, std::string(R"({"data":{"error_code":0,"access_token":")") + kToken + R"(","open_id":"o1"}})"};
    });

    // The identity check, passed.
    UIMain* main = UIMain::inst();
    ASSERT_NE(main, nullptr);
    AddictionPreventionUI* screen = main->_uiAddiction.Get();
    screen->OnOpen();
    main->ChannelNameMgr();
    screen->nameIF->SetText(kName);
    screen->certificatesIf->SetText(number);
    ASSERT_TRUE(Tap("UIMain/ShowLayer/AddictionPreventionUI/Form/BtnUpload"));
    ASSERT_EQ(identityRequests, 1);
    ASSERT_EQ(User()->fcmData().aDult, 1);

    // The platform client's requests, a refresh with a token among them, and one that fails.
    ASSERT_TRUE(ShareApi::inst());
    ShareApi& api = *ShareApi::inst();
    api.authData.refreshToken = kToken;
    auto* host = engine::SceneObject::Create("ShareHost")->AddComponent<RoutineHost>();
    std::vector<engine::RoutineHandle> running = {
        host->StartRoutine(api.refresh_token()), host->StartRoutine(api.getClientTokenReq()),
        host->StartRoutine(api.getShareIDReq(kToken)), host->StartRoutine(api.getVideoCommentReq("7001")),
        host->StartRoutine(
            api.ShareQueue(std::string("https://open.play.invalid.example/x/?access_token=") + kToken, "", {}, {}))};
    ASSERT_TRUE(StepUntil(
        [&] {
            for (const auto& r : running)
                if (r.IsRunning()) return false;
            return true;
        },
        600, "the platform requests"));
    EXPECT_EQ(platformRequests, 4);

    // A signed query, and requests to refused addresses that carry the secrets.
    APIValidation::Params params{{"token", kToken}, {"uid", "1"}};
    EXPECT_NE(APIValidation::GetUrlParas(params).find("&sign="), std::string::npos);
    const std::string refused = std::string("ftp://planted-user:") + kPassword +
                                "@files.example/x?client_secret=" + kClientSecret + "&appcode=" + kAppCode +
                                "&idcard=" + number;
    web.Send(engine::WebRequest::Get(refused));
    web.SendBlocking(engine::WebRequest::Get(refused));
    StepFrames(10);

    // An orderly end: the saves and settings are written.
    Restart(true);
    engine::Log::CloseFile();
    engine::NativeBridge::Instance().callLog().CloseFile();

    // Everything the run left, as text.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(DataFolder())) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        std::string text = ReadFile(path);
        if (path.filename() == "settings.json") {
            auto settings = nlohmann::json::parse(text);
            for (const auto& [key, value] : planted) {
                ASSERT_TRUE(settings.contains(key)) << key;
                settings.erase(key);
            }
            text = settings.dump();
        } else if (path.parent_path().filename() == tbl_db::dbSaveForder) {
            text = Descrambled(text);
            // The configuration's last good copy holds what the server sent, the planted address
            // among it: that member is where it was put.
            if (path.filename() == "db_en_android.dat" || path.filename() == "db_en_android.dat.bak") {
                auto copy = nlohmann::json::parse(text);
                ASSERT_TRUE(copy.contains("webUrl"));
                copy.erase("webUrl");
                text = copy.dump();
            }
        }
        files.emplace_back(fs::relative(path, DataFolder()).string(), std::move(text));
    }
    for (const auto& entry : logs_) files.emplace_back("log line", entry.text);

    auto holding = [&](const std::string& fragment) {
        std::vector<std::string> where;
        for (const auto& [name, text] : files)
            if (text.find(fragment) != std::string::npos) where.push_back(name);
        return where;
    };
    for (const std::string& secret :
         {std::string(kAppCode), std::string(kClientKey), std::string(kClientSecret), std::string(kSignKey),
          std::string(kToken), std::string(kPassword), number, std::string(kName)}) {
        const auto where = holding(secret);
        EXPECT_TRUE(where.empty()) << secret << " found in " << ::testing::PrintToString(where);
    }

    // The scan saw what it should: the record of the passed check, the refusals, the forwarding.
    EXPECT_FALSE(holding(R"("aDult":1)").empty());
    EXPECT_FALSE(holding(R"("idCard":"")").empty());
    EXPECT_FALSE(holding("refused game-server address").empty());
    EXPECT_FALSE(holding("OnEngineError").empty());
    EXPECT_FALSE(holding("refused URL").empty());
    EXPECT_FALSE(holding("\"fcmdaily\"").empty());
}

}  // namespace
