/*
 * Keeps the account record's saved form, its levelling rule and its random identifiers. One static
 * field table names the saved members, and ToJsonObject writes a record through it, while FromText
 * fills a new record from text and hands it out only when the read succeeds. AddExp turns gained
 * experience into levels, taking each level's price from GetLvlExp. NewGuid and NewPassword both
 * format sixteen bytes from SecureBytes through Hex, so they share the same fallback when OpenSSL
 * fails.
 */
#include "data/tbl_user.h"

#include <openssl/rand.h>

#include <array>
#include <cmath>
#include <random>

namespace {

// Secure random bytes; the system's random device when OpenSSL cannot give them.
template <std::size_t N>
std::array<std::uint8_t, N> SecureBytes() {
    std::array<std::uint8_t, N> bytes{};
    // RAND_bytes returns 1 only on success, so any other result goes on to the fallback, which
    // overwrites all N bytes.
    if (RAND_bytes(bytes.data(), static_cast<int>(N)) == 1) return bytes;
    Fun::LogError("RAND_bytes failed; using the system random device");
    std::random_device device;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device() & 0xFF);
    return bytes;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x4f becomes "4f" and 16 bytes give 32 digits.
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace

void tbl_user::SetTaskP(std::string value) {
    SetNeedsave(true);
    taskP_ = std::move(value);
    // Passes the member, because value has been moved from by now. An empty text stays empty in
    // taskP_; the default appears only through taskP().
    toSave("taskP", taskP_);
}

const RecordFields<tbl_user>& tbl_user::Fields() {
    // Built on the first call and shared afterwards. isNewUser is left out, so it is not written,
    // and taskP has a text function so that an empty value is written as its default.
    static const RecordFields<tbl_user> fields = RecordFields<tbl_user>()
                                                     .Add("cid", &tbl_user::cid_)
                                                     .Add("uid", &tbl_user::uid_)
                                                     .Add("pwd", &tbl_user::pwd_)
                                                     .Add("money", &tbl_user::money_)
                                                     .Add("gold", &tbl_user::gold_)
                                                     .Add("jltimes", &tbl_user::jltimes_)
                                                     .Add("fxtimes", &tbl_user::fxtimes_)
                                                     .Add("ip", &tbl_user::ip_)
                                                     .Add("dataP", &tbl_user::dataP_)
                                                     .Add("taskP", &tbl_user::taskP_, &tbl_user::TaskPText)
                                                     .Add("regtime", &tbl_user::regtime_)
                                                     .Add("qqdata", &tbl_user::qqdata_)
                                                     .Add("logintimes", &tbl_user::logintimes_)
                                                     .Add("logindays", &tbl_user::logindays_)
                                                     .Add("logindate", &tbl_user::logindate_)
                                                     .Add("firstjs", &tbl_user::firstjs_)
                                                     .Add("backreward", &tbl_user::backreward_)
                                                     .Add("channel", &tbl_user::channel_)
                                                     .Add("ageindex", &tbl_user::ageindex_)
                                                     .Add("level", &tbl_user::level_)
                                                     .Add("exp", &tbl_user::exp_);
    return fields;
}

std::shared_ptr<tbl_user> tbl_user::FromText(std::string_view text, std::string* error) {
    auto user = std::make_shared<tbl_user>();
    // A failed read drops the partly filled record with the pointer.
    if (!RecordJson::ReadText(text, *user, error)) return nullptr;
    user->SetNeedsave(true);
    return user;
}

Json tbl_user::ToJsonObject(JsonDates dates) const { return Fields().Write(*this, dates); }

std::int64_t tbl_user::GetLvlExp() const {
    const double l = level_;
    // Level 1 needs 200, level 2 needs 255 and level 3 needs 312 (312.31 rounded down). The level
    // must be at least 1, since a negative base with a fractional power gives NaN.
    return static_cast<std::int64_t>(std::floor(150.0 + 50.0 * l + 5.0 * std::pow(l - 1.0, 1.3)));
}

void tbl_user::AddExp(std::int64_t num) {
    if (level_ >= 999) return;
    SetExp(exp_ + num);
    // One large gain can pay for several levels.
    while (level_ < 999) {
        // Read before SetLevel, because the price depends on the level being left. From level 1
        // with 0 experience, a gain of 500 pays 200 and then 255, ending at level 3 with 45 left.
        const std::int64_t need = GetLvlExp();
        if (exp_ < need) break;
        SetLevel(level_ + 1);
        SetExp(exp_ - need);
    }
}

std::string tbl_user::ver1() { return NewGuid(); }

std::string tbl_user::NewGuid() {
    auto b = SecureBytes<16>();
    // Byte 6 supplies hex digits 12 and 13, so the third group starts with 4: 0xAB becomes 0x4B.
    // Byte 8 likewise starts the fourth group with 8, 9, a or b.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    const std::string hex = Hex(b.data(), b.size());
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

std::string tbl_user::NewPassword() {
    auto b = SecureBytes<16>();
    return Hex(b.data(), b.size());
}
