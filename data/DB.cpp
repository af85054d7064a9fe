/*
 * Loads the account and player state at start-up, writes them back when marked dirty, and carries
 * the account to the server. A save passes through saveUser or saveBoth, which may hand the record
 * to saveWebDB; saveToWeb later turns the queue into one batch, and SaveOK takes the reply and
 * puts failed accounts back. Local writing and uploading are independent: a failed file write
 * still queues the upload. The isOpenSaveWeb switch gates the queue and both web routines, and
 * initDB sets it only after the two records are loaded.
 */
#include "data/DB.h"

#include <limits>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/CWebRequest.h"
#include "data/RunState.h"
#include "data/RuleHooks.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/sqlskm.h"
#include "engine/system/Log.h"

DB* DB::inst() { return RunState::Current().saveStore; }

DB::DB() {
    // Takes the place of whatever store was registered before; the destructor allows for this by
    // comparing first.
    RunState::Current().saveStore = this;
    tbl_db::CreateDBForder();
}

DB::~DB() {
    // A newer store may have registered since, and its pointer must survive the end of this one.
    if (inst() == this) RunState::Current().saveStore = nullptr;
}

void DB::initDB() {
    initUser();
    initUserData();
    RuleHooks::Get().makeShareClient();
    const RunState* root = RunState::Tables();
    // Without tables or a configuration the switch goes off, so nothing more is queued or sent.
    isOpenSaveWeb = root && root->config && root->config->NetStatus == 1;
    if (user) {
        // The count stops at the int maximum, because adding one there would be signed overflow.
        if (user->logintimes() < std::numeric_limits<int>::max()) user->SetLogintimes(user->logintimes() + 1);
        user->SetLogindate(Fun::GetServerDate());
    }
    if (UserData::inst()) UserData::inst()->updateData();
}

int DB::initUser() {
    engine::Log::Info("initUser:");
    std::shared_ptr<tbl_user> loaded;
    // The callback decides whether a text counts as readable: returning false rejects it. The
    // parsed record stays in loaded, which is used only when the load as a whole reports ok.
    const SaveLoad found = tbl_db::Load(tbl_user::type, [&](const std::string& text, std::string& error) {
        loaded = tbl_user::FromText(text, &error);
        if (!loaded) Fun::LogError("initUser Error:" + error);
        return loaded != nullptr;
    });
    if (found.ok()) {
        user = loaded;
        user->SAVEDIC.clear();
        // A loaded account is marked dirty at once, so the next save writes it even if nothing
        // else changes.
        user->SetNeedsave(true);
        user->SetIsNewUser(false);
        // An account saved without a password gets one here, and the mark set above gets it
        // written.
        if (user->pwd().empty()) user->SetPwd(tbl_user::NewPassword());
        return 1;
    }
    if (found.failed()) {
        Fun::LogError("initUser: the saved account could not be read and was kept aside; starting a new account");
    }
    user = std::make_shared<tbl_user>();
    user->SetCid(0);
    user->SetUid(tbl_user::NewGuid());
    user->SetPwd(tbl_user::NewPassword());
    engine::Log::Info("initUser" + user->uid());
    // When called from initDB the upload switch is still at its default of on, so the new account
    // can enter the queue before the configuration has been consulted.
    saveUser(sqlskm::insert, true);
    return 1;
}

void DB::initUserData() {
    std::shared_ptr<UserData> loaded;
    const SaveLoad found = tbl_db::Load(UserData::type, [&](const std::string& text, std::string& error) {
        loaded = UserData::FromText(text, &error);
        if (!loaded) Fun::LogError("initUser Error:" + error);
        return loaded != nullptr;
    });
    Fun::Log("inituserdata=====");
    // The shared state is replaced only by a successful load. Otherwise a state already present is
    // kept, and a new one is made below only when there is none.
    if (found.ok()) UserData::inst() = loaded;
    if (found.failed()) {
        Fun::LogError("inituserdata: the saved player state could not be read and was kept aside");
    }
    if (UserData::inst()) {
        Fun::Log("inituserdata=====");
        return;
    }
    Fun::Log("inituserdata=====");
    UserData::inst() = std::make_shared<UserData>();
    UserData::inst()->newUserData();
}

bool DB::saveUser(std::string_view skm, bool need2web) {
    // Nothing to write counts as success, so false always means a write was needed and did not
    // happen.
    if (!user || !user->needsave()) return true;
    user->SetNeedsave(false);
    const std::optional<std::string> text = user->SaveText(tbl_user::type);
    // The item only views the text, so text has to stay alive until save returns. A refused text
    // gives an empty view, but the next line then skips the write.
    const tbl_db::SaveItem item{tbl_user::type, text ? std::string_view(*text) : std::string_view(), true};
    const bool written = text && tbl_db::save(std::span<const tbl_db::SaveItem>(&item, 1)).front();
    // Not written: it stays marked, so the next save tries again.
    if (!written) user->SetNeedsave(true);
    if (need2web) saveWebDB(tbl_user::type, std::to_string(user->cid()), skm, user);
    return written;
}

DB::SaveResult DB::saveBoth(std::string_view skm, bool need2web) {
    SaveResult result;
    UserData* data = UserData::inst().get();
    const bool userDirty = user && user->needsave();
    const bool dataDirty = data && data->needsave();
    // Declared outside the branches because items holds views into these strings; they must not be
    // moved or changed before the batch is written.
    std::optional<std::string> userText, dataText;
    std::vector<tbl_db::SaveItem> items;
    // A record whose text is refused is not written; the other one still is.
    if (userDirty) {
        user->SetNeedsave(false);
        userText = user->SaveText(tbl_user::type);
        if (userText) items.push_back({tbl_user::type, *userText, true});
    }
    if (dataDirty) {
        data->SetNeedsave(false);
        dataText = data->SaveText(UserData::type);
        if (dataText) items.push_back({UserData::type, *dataText, true});
    }
    const std::vector<bool> written = items.empty() ? std::vector<bool>() : tbl_db::save(items);
    // The results line up with items, not with the two records. If the account's text is refused
    // and the state's is accepted, written has one entry; next is still 0 when the state is
    // reached, so it reads its own result.
    std::size_t next = 0;
    // Not written: it stays marked, so the next save tries again.
    if (userDirty) {
        // A clean record never gets here and keeps the default true in its result.
        result.user = userText ? written[next++] : false;
        if (!result.user) user->SetNeedsave(true);
        // Only the account is queued for upload; the player state is written locally.
        if (need2web) saveWebDB(tbl_user::type, std::to_string(user->cid()), skm, user);
    }
    if (dataDirty) {
        result.state = dataText ? written[next++] : false;
        if (!result.state) data->SetNeedsave(true);
    }
    return result;
}

void DB::saveWebDB(std::string_view type, std::string_view cid, std::string_view, std::shared_ptr<tbl_db> db) {
    if (!isOpenSaveWeb || !db) return;
    const std::string key = std::string(type) + "_" + std::string(cid);
    // A key already waiting needs no second entry, as the queue shares the record and its text is
    // made only at sending. Ten saves between two uploads thus send one member with the latest
    // values.
    if (savelist_.contains(key)) return;
    savelist_.insert_or_assign(key, std::move(db));
}

void DB::removeSaveList(std::string_view key) { savelist_.erase(key); }

std::string DB::QueueJson() const {
    Json batch = Json::object();
    for (const auto& [key, record] : savelist_) batch[key] = record->ToJsonObject(JsonDates::Upload);
    return batch.dump();
}

std::string DB::QueueKeys() const {
    std::string keys;
    for (const auto& entry : savelist_) keys += entry.first + "|";
    return keys;
}

engine::Routine DB::saveToWeb() {
    if (!isOpenSaveWeb || inst() != this || savelist_.empty()) co_return;
    CWebRequest* web = RunState::Current().uploader.Get();
    // Leaving before the queue is cleared keeps its records for the next call.
    if (!web) {
        Fun::LogWarning("saveToWeb: no upload component yet; the queue waits");
        co_return;
    }
    // The batch and its key list must both be taken before the clear. The keys travel along as the
    // custom parameter, and records saved during the upload gather in the emptied queue.
    const std::string batch = QueueJson();
    const std::string keys = QueueKeys();
    savelist_.clear();
    DB* self = this;
    CWebRequest::WebSaveQueBack callback = [self](std::int64_t cid, const std::string& state, const std::string& msg,
                                                  const Json& data, const std::string& customParam) {
        // The store may be gone or replaced when the reply arrives, so the pointer is compared
        // with the registered store before it is used.
        if (inst() == self) self->SaveOK(cid, state, msg, data, customParam);
    };
    engine::Routine upload = web->saveQueue("save", batch, std::move(callback), keys, "");
    co_await std::move(upload);
}

void DB::SaveOK(std::int64_t cid, const std::string&, const std::string& msg, const Json&, const std::string&) {
    // The server's number is taken once, while the account still has 0. This comes before the
    // requeueing below, so an account sent as 0 and answered with 57 goes back under the key
    // ending in _57.
    if (cid >= 1 && user && user->cid() == 0) user->SetCid(cid);
    // Only a message containing a bar is treated as a list of failed keys; with any other the work
    // ends here.
    if (!isOpenSaveWeb || msg.empty() || msg.find('|') == std::string::npos) return;
    // Trimmed for the log only; the loop below walks the untouched msg.
    std::string shown = msg;
    while (!shown.empty() && shown.back() == '|') shown.pop_back();
    Fun::Log("异步数据出错, 重新加入队列:" + shown);
    std::size_t start = 0;
    // Splits at each bar: "a_1|b_2|" gives "a_1", "b_2" and an empty last piece, which matches no
    // record type and is passed over.
    while (true) {
        const std::size_t bar = msg.find('|', start);
        const std::string piece = msg.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!savelist_.contains(piece)) {
            // The part before the first underscore names the record type. The number after it is
            // ignored, because the current account is queued under its current number.
            const std::string kind = piece.substr(0, piece.find('_'));
            if (kind == tbl_user::type && user) saveWebDB(tbl_user::type, std::to_string(user->cid()), "", user);
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

engine::Routine DB::readUData() {
    if (!isOpenSaveWeb || inst() != this) co_return;
    CWebRequest* web = RunState::Current().uploader.Get();
    if (!web) co_return;
    removeSaveList("user_0");
    DB* self = this;
    CWebRequest::WebSaveQueBack callback = [self](std::int64_t cid, const std::string& state, const std::string& msg,
                                                  const Json& data, const std::string& customParam) {
        if (inst() == self) self->ReadOneUserOK(cid, state, msg, data, customParam);
    };
    engine::Routine download = web->saveQueue("readudata", CFunc::GetRecordID(), std::move(callback), "", "");
    co_await std::move(download);
}

// The reply has to pass three steps, Base64, record text and a positive account number; until all
// succeed the current account stays untouched.
void DB::ReadOneUserOK(std::int64_t, const std::string&, const std::string&, const Json& data, const std::string&) {
    const std::string text = data.is_string() ? data.get<std::string>() : std::string();
    const auto decoded = CFunc::DecodeBase64(text);
    if (!decoded) {
        Fun::LogError("data: not modified Base64");
        return;
    }
    std::string error;
    auto downloaded = tbl_user::FromText(*decoded, &error);
    if (!downloaded) {
        Fun::LogError("data:" + error);
        return;
    }
    if (downloaded->cid() >= 1) {
        user = downloaded;
        // Saved locally without queueing, since this record has just come from the server.
        saveUser(sqlskm::update, false);
    }
}
