#pragma once

#include <memory>
#include <vector>

#include "core/OnlyOnceKey.h"
#include "data/tbl_db.h"

// The player's persisted state. One instance, inst, set by the save store once the records are
// loaded; empty before that.
class UserData : public tbl_db {
public:
    static inline std::shared_ptr<UserData> inst;

    // One-time flags already used. Callers that change the list mark the record for saving.
    const std::vector<OnlyOnceKey>& OnlyOnceData() const { return OnlyOnceData_; }
    std::vector<OnlyOnceKey>& OnlyOnceData() { return OnlyOnceData_; }
    void SetOnlyOnceData(std::vector<OnlyOnceKey> value);

private:
    std::vector<OnlyOnceKey> OnlyOnceData_;
};
