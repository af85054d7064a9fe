#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"
#include "data/tbl_db.h"
#include "data/tbl_user.h"
#include "engine/frame/Routine.h"

// The save store: owns the login record and the upload queue. Made once by the root object; as
// soon as the remote configuration is read, initDB loads or creates the login record and the
// player state. The auto-save calls saveUser and then starts saveToWeb on the root object.
class DB {
public:
    // The one save store (RunState::saveStore); null before one is made and after it is gone.
    static DB* inst();
    // Dates in the upload batch.
    static constexpr const char* timeFormat = "yyyy-MM-dd HH:mm:ss";

    // Registers itself as inst() and sets up the save folder.
    DB();
    ~DB();
    DB(const DB&) = delete;
    DB& operator=(const DB&) = delete;

    // The login record; null until initDB.
    std::shared_ptr<tbl_user> user;
    // Upload switch: on until initDB sets it to whether the configuration's NetStatus is 1.
    bool isOpenSaveWeb = true;

    // Loads or creates both records, counts the login and applies the upload switch.
    void initDB();
    // Loads the login record, or creates a new account. A saved account that cannot be read is
    // moved aside (never overwritten) and its last good copy used; a new account is made only
    // when there is neither.
    int initUser();
    // The same for the player state.
    void initUserData();
    // Writes the login record if it is dirty (it stays dirty when the write fails); with
    // need2web it is also queued for upload. False when a write failed.
    bool saveUser(std::string_view skm, bool need2web);
    // The login record and the player state (UserData::inst()), each when it changed, in one batch
    // with one folder flush (tbl_db::save of several). A record not written stays marked.
    struct SaveResult {
        bool user = true;
        bool state = true;
    };
    SaveResult saveBoth(std::string_view skm, bool need2web);
    // Queues a record under type + "_" + cid, once; the live record goes out with its latest values.
    void saveWebDB(std::string_view type, std::string_view cid, std::string_view skm, std::shared_ptr<tbl_db> db);
    // Sends the queue through the root object's upload component; started on the root object.
    engine::Routine saveToWeb();
    // The upload's result: stores the account number the server assigns, and queues again the
    // records named by a failed upload's key list.
    void SaveOK(std::int64_t cid, const std::string& state, const std::string& msg, const Json& data,
                const std::string& customParam);
    void removeSaveList(std::string_view key);
    // A download of the login record from the game server; nothing starts it.
    engine::Routine readUData();
    void ReadOneUserOK(std::int64_t cid, const std::string& state, const std::string& msg, const Json& data,
                       const std::string& customParam);

    // The upload queue, in the order the keys were added.
    const OrderedMap<std::string, std::shared_ptr<tbl_db>>& savelist() const { return savelist_; }
    // The batch text of the queue: one member per key, dates as timeFormat.
    std::string QueueJson() const;
    // Each key followed by "|".
    std::string QueueKeys() const;

private:
    OrderedMap<std::string, std::shared_ptr<tbl_db>> savelist_;
};
