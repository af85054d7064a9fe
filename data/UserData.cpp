#include "data/UserData.h"

#include <utility>

void UserData::SetOnlyOnceData(std::vector<OnlyOnceKey> value) {
    SetNeedsave(true);
    OnlyOnceData_ = std::move(value);
}
