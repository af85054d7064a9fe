#pragma once

// Where the advert sample's static interstitial page would show (AdsSample); never changed.
enum class IntersPageTypeEnum : int { noset = -1, homepage = 1 };
