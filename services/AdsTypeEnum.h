#pragma once

// The advert kinds the eCPM gate (ECMP_KEY) tells apart.
enum class AdsTypeEnum : int { Interstitial = 0, Reward = 1, Banner = 2 };
