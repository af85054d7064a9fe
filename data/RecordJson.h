#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/DateTime.h"
#include "data/OrderedMap.h"
#include "data/SaxKind.h"
#include "engine/object/EnumNames.h"
#include "engine/system/BoundedJson.h"

// Every record is read and written as insertion-ordered JSON, so members come out in declaration
// order and maps keep the order they were read in.
using Json = nlohmann::ordered_json;

// How dates are written: ISO 8601 with the zone offset in the save files, "yyyy-MM-dd HH:mm:ss"
// in the batches sent to the game server.
enum class JsonDates { Iso, Upload };

// A record type: it lists its saved members in a static Fields() table (see RecordFields).
template <class T>
concept JsonRecord = requires {
    T::Fields();
};

// Reads and writes one value type. Reading fills `value` in place: a list is appended to, a map
// gets the entries of the text added or replaced, a nested record keeps the members the text
// lacks. A JSON null leaves the value as it is. A value of the wrong kind is an error that
// names what was expected; the caller adds the member path.
template <class T, class Enable = void>
struct JsonCodec;

// Shared conversions behind the codecs.
class RecordJson {
public:
    // The shortest decimal text that reads back to the same float, as a JSON number; null for
    // NaN and infinities, which JSON cannot hold.
    static Json FloatValue(float value);
    static Json DoubleValue(double value);
    // How many NaNs and infinities this thread has written so far (as null); a save compares
    // it before and after writing a record and refuses the text when it grew.
    static std::uint64_t NonFiniteWrites() { return nonFiniteWrites_; }
    static std::string DateText(const DateTime& value, JsonDates dates);
    // Local time minus UTC at that local time, in seconds.
    static int UtcOffsetSeconds(const DateTime& local);

    static bool ReadInt64(const Json& json, std::int64_t min, std::int64_t max, std::int64_t& out, std::string& error);
    static bool ReadDouble(const Json& json, double& out, std::string& error);
    static bool ReadText(const Json& json, std::string& out, std::string& error);
    static bool ReadDate(const Json& json, DateTime& out, std::string& error);

    // A decimal integer with an optional sign and nothing else.
    static std::optional<std::int64_t> ParseInteger(std::string_view text);
    // "head: why", or "head.member..." when the reason already starts with a member path.
    static std::string JoinPath(std::string_view head, const std::string& why);

    // One JSON object from text; nothing, with the parser's message, when the text is not one.
    static std::optional<Json> ParseObject(std::string_view text, std::string* error);

    static inline thread_local std::uint64_t nonFiniteWrites_ = 0;

    template <class T>
    static Json Write(const T& value, JsonDates dates = JsonDates::Iso) {
        return JsonCodec<T>::Write(value, dates);
    }
    // False with *error (member path and reason) on a value of the wrong kind.
    template <class T>
    static bool Read(const Json& json, T& value, std::string* error = nullptr) {
        std::string why;
        if (JsonCodec<T>::Read(json, value, why)) return true;
        if (why.starts_with(".")) why.erase(0, 1);
        if (error) *error = why;
        return false;
    }
    // Parses the text and fills the record over its current values.
    template <class T>
    static bool ReadText(std::string_view text, T& value, std::string* error = nullptr) {
        auto json = ParseObject(text, error);
        return json && Read(*json, value, error);
    }
};

// The saved members of a record, in declaration order. Built once per type in its Fields():
//   static const RecordFields<tbl_user> fields = RecordFields<tbl_user>()
//       .Add("cid", &tbl_user::cid_).Add("uid", &tbl_user::uid_);
template <class R>
class RecordFields {
public:
    template <class V>
    RecordFields&& Add(std::string name, V R::*member) && {
        fields_.push_back(Field{
            std::move(name), [member](const R& r, JsonDates dates) { return JsonCodec<V>::Write(r.*member, dates); },
            [member](const Json& j, R& r, std::string& error) { return JsonCodec<V>::Read(j, r.*member, error); },
            [member](R& r) -> void* { return &(r.*member); }, SaxKindOf<V>()});
        return std::move(*this);
    }
    // A member written through a getter (a property whose reading differs from its field).
    template <class V>
    RecordFields&& Add(std::string name, V R::*member, V (*getter)(const R&)) && {
        fields_.push_back(Field{
            std::move(name), [getter](const R& r, JsonDates dates) { return JsonCodec<V>::Write(getter(r), dates); },
            [member](const Json& j, R& r, std::string& error) { return JsonCodec<V>::Read(j, r.*member, error); },
            [member](R& r) -> void* { return &(r.*member); }, SaxKindOf<V>()});
        return std::move(*this);
    }

    Json Write(const R& record, JsonDates dates) const {
        Json out = Json::object();
        for (const auto& f : fields_) out[f.name] = f.write(record, dates);
        return out;
    }
    // Members missing from the object keep their values; members the record lacks are ignored.
    bool Read(const Json& json, R& record, std::string& error) const {
        if (json.is_null()) return true;
        if (!json.is_object()) {
            error = "expected an object";
            return false;
        }
        for (const auto& f : fields_) {
            auto it = json.find(f.name);
            if (it == json.end()) continue;
            std::string why;
            if (!f.read(*it, record, why)) {
                error = RecordJson::JoinPath("." + f.name, why);
                return false;
            }
        }
        return true;
    }

    // For the streaming reader (RecordSax): the member called `name`, trying `hint` first; -1
    // when there is none.
    int MemberIndex(std::string_view name, int hint) const {
        const int count = static_cast<int>(fields_.size());
        if (hint >= 0 && hint < count && fields_[hint].name == name) return hint;
        for (int i = 0; i < count; ++i) {
            if (fields_[i].name == name) return i;
        }
        return -1;
    }
    void* MemberPlace(R& record, int index) const { return fields_[index].place(record); }
    // Null for a kind the streaming reader leaves to the tree reader.
    const SaxKind* MemberKind(int index) const { return fields_[index].kind; }

private:
    struct Field {
        std::string name;
        std::function<Json(const R&, JsonDates)> write;
        std::function<bool(const Json&, R&, std::string&)> read;
        std::function<void*(R&)> place;
        const SaxKind* kind = nullptr;
    };
    std::vector<Field> fields_;
};

// ---- Scalars ----

template <>
struct JsonCodec<bool> {
    static Json Write(bool value, JsonDates) { return value; }
    static bool Read(const Json& json, bool& value, std::string& error) {
        if (json.is_null()) return true;
        if (!json.is_boolean()) {
            error = "expected true or false";
            return false;
        }
        value = json.get<bool>();
        return true;
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T value, JsonDates) { return value; }
    static bool Read(const Json& json, T& value, std::string& error) {
        if (json.is_null()) return true;
        std::int64_t v = 0;
        if (!RecordJson::ReadInt64(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, error)) {
            return false;
        }
        value = static_cast<T>(v);
        return true;
    }
};

template <>
struct JsonCodec<float> {
    static Json Write(float value, JsonDates) { return RecordJson::FloatValue(value); }
    static bool Read(const Json& json, float& value, std::string& error) {
        if (json.is_null()) return true;
        double v = 0.0;
        if (!RecordJson::ReadDouble(json, v, error)) return false;
        // Beyond the float range the value would be an infinity, which no save can hold.
        const float narrowed = static_cast<float>(v);
        if (!std::isfinite(narrowed)) {
            error = "expected a number within the float range, got " + engine::BoundedJson::Describe(json);
            return false;
        }
        value = narrowed;
        return true;
    }
};

template <>
struct JsonCodec<double> {
    static Json Write(double value, JsonDates) { return RecordJson::DoubleValue(value); }
    static bool Read(const Json& json, double& value, std::string& error) {
        if (json.is_null()) return true;
        return RecordJson::ReadDouble(json, value, error);
    }
};

template <>
struct JsonCodec<std::string> {
    static Json Write(const std::string& value, JsonDates) { return value; }
    static bool Read(const Json& json, std::string& value, std::string& error) {
        if (json.is_null()) return true;
        return RecordJson::ReadText(json, value, error);
    }
};

template <>
struct JsonCodec<DateTime> {
    static Json Write(const DateTime& value, JsonDates dates) { return RecordJson::DateText(value, dates); }
    static bool Read(const Json& json, DateTime& value, std::string& error) {
        if (json.is_null()) return true;
        return RecordJson::ReadDate(json, value, error);
    }
};

// Any JSON value kept as it is.
template <>
struct JsonCodec<Json> {
    static Json Write(const Json& value, JsonDates) { return value; }
    static bool Read(const Json& json, Json& value, std::string&) {
        value = json;
        return true;
    }
};

// Enumerations are written as their numbers; names are read too where the enum has a name table.
template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static Json Write(E value, JsonDates) { return static_cast<U>(value); }
    static bool Read(const Json& json, E& value, std::string& error) {
        if (json.is_null()) return true;
        if (json.is_string()) {
            E named{};
            if (engine::EnumNames<E>::Parse(json.get<std::string>(), named)) {
                value = named;
                return true;
            }
        }
        U number{};
        if (!JsonCodec<U>::Read(json, number, error)) return false;
        value = static_cast<E>(number);
        return true;
    }
};

// A value that may be absent: null in the file.
template <class T>
struct JsonCodec<std::optional<T>> {
    static Json Write(const std::optional<T>& value, JsonDates dates) {
        return value ? JsonCodec<T>::Write(*value, dates) : Json(nullptr);
    }
    static bool Read(const Json& json, std::optional<T>& value, std::string& error) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        if (!value) value.emplace();
        return JsonCodec<T>::Read(json, *value, error);
    }
};

// ---- Records ----

template <class R>
struct JsonCodec<R, std::enable_if_t<JsonRecord<R>>> {
    static Json Write(const R& value, JsonDates dates) { return R::Fields().Write(value, dates); }
    static bool Read(const Json& json, R& value, std::string& error) { return R::Fields().Read(json, value, error); }
};

// A record held by pointer: written as the record, or null; read into the existing object, or a
// new one when there is none.
template <class R>
struct JsonCodec<std::shared_ptr<R>> {
    static Json Write(const std::shared_ptr<R>& value, JsonDates dates) {
        return value ? JsonCodec<R>::Write(*value, dates) : Json(nullptr);
    }
    static bool Read(const Json& json, std::shared_ptr<R>& value, std::string& error) {
        if (json.is_null()) return true;
        if (!value) value = std::make_shared<R>();
        return JsonCodec<R>::Read(json, *value, error);
    }
};

// ---- Containers ----

template <class T>
struct JsonCodec<std::vector<T>> {
    static Json Write(const std::vector<T>& value, JsonDates dates) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(JsonCodec<T>::Write(item, dates));
        return out;
    }
    static bool Read(const Json& json, std::vector<T>& value, std::string& error) {
        if (json.is_null()) return true;
        if (!json.is_array()) {
            error = "expected a list";
            return false;
        }
        std::size_t index = 0;
        for (const auto& item : json) {
            T element{};
            std::string why;
            if (!JsonCodec<T>::Read(item, element, why)) {
                error = RecordJson::JoinPath("[" + std::to_string(index) + "]", why);
                return false;
            }
            value.push_back(std::move(element));
            ++index;
        }
        return true;
    }
};

// Map keys are member names: texts as they are, integers in decimal, enumerations by name when
// they have a name table (else by number).
template <class K, class Enable = void>
struct JsonKey;

template <>
struct JsonKey<std::string> {
    static std::string Write(const std::string& key) { return key; }
    static bool Read(const std::string& text, std::string& key) {
        key = text;
        return true;
    }
};

template <class K>
struct JsonKey<K, std::enable_if_t<std::is_integral_v<K>>> {
    static std::string Write(K key) { return std::to_string(key); }
    static bool Read(const std::string& text, K& key) {
        auto v = RecordJson::ParseInteger(text);
        if (!v || *v < std::numeric_limits<K>::min() || *v > std::numeric_limits<K>::max()) return false;
        key = static_cast<K>(*v);
        return true;
    }
};

template <class E>
struct JsonKey<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static std::string Write(E key) {
        if (const std::string* name = engine::EnumNames<E>::NameOf(key)) return *name;
        return std::to_string(static_cast<U>(key));
    }
    static bool Read(const std::string& text, E& key) {
        if (engine::EnumNames<E>::Parse(text, key)) return true;
        U number{};
        if (!JsonKey<U>::Read(text, number)) return false;
        key = static_cast<E>(number);
        return true;
    }
};

template <class K, class V>
struct JsonCodec<OrderedMap<K, V>> {
    static Json Write(const OrderedMap<K, V>& value, JsonDates dates) {
        Json out = Json::object();
        for (const auto& [key, item] : value) out[JsonKey<K>::Write(key)] = JsonCodec<V>::Write(item, dates);
        return out;
    }
    // Each entry of the text replaces the map's value under its key (in its place) or is added
    // at the end; entries the text lacks stay. A null entry is skipped.
    static bool Read(const Json& json, OrderedMap<K, V>& value, std::string& error) {
        if (json.is_null()) return true;
        if (!json.is_object()) {
            error = "expected an object";
            return false;
        }
        for (const auto& [text, item] : json.items()) {
            K key{};
            if (!JsonKey<K>::Read(text, key)) {
                error = "." + text + ": not a valid key";
                return false;
            }
            if (item.is_null()) continue;
            V element{};
            std::string why;
            if (!JsonCodec<V>::Read(item, element, why)) {
                error = RecordJson::JoinPath("." + text, why);
                return false;
            }
            value.insert_or_assign(key, std::move(element));
        }
        return true;
    }
};
