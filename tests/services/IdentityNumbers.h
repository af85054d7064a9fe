#pragma once

#include <string>

namespace test {

// The 18-character identity number with the check character the standard's table gives for its
// first 17 digits: weights 7 9 10 5 8 4 2 1 6 3 7 9 10 5 8 4 2, sum mod 11 indexes "10X98765432".
// Written apart from the game's own test (which sums all 18 characters), so each checks the other.
inline std::string WithCheckCharacter(const std::string& first17) {
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (first17[static_cast<std::size_t>(i)] - '0') * weights[i];
    return first17 + "10X98765432"[sum % 11];
}

}  // namespace test
