#pragma once

// The reward of the advert sample's current advert (AdsSample).
enum class RewardTypeEnum : int { noset = -1, adtest = 1 };

// The enumerator's name for log lines.
inline const char* RewardTypeName(RewardTypeEnum type) { return type == RewardTypeEnum::adtest ? "adtest" : "noset"; }
