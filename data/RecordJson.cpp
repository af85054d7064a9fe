/*
 * Converts single record values to and from JSON. The writing side turns floats and dates into
 * values that read back cleanly; the reading side accepts several JSON kinds per type. A reader
 * that fails returns false with a message and leaves out untouched, so the caller's earlier value
 * survives.
 */
#include "data/RecordJson.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/CFunc.h"
#include "engine/frame/DeviceClock.h"
#include "engine/system/BoundedJson.h"

Json RecordJson::FloatValue(float value) {
    // JSON has no infinity or NaN, so such a value is written as null and counted.
    if (!std::isfinite(value)) {
        ++nonFiniteWrites_;
        return nullptr;
    }
    // The float's own shortest text, taken as a double so that the writer prints it back as is.
    char buffer[64];
    // Widening 0.1f directly would print as 0.10000000149011612. Going through its shortest text,
    // 0.1, gives the double that prints as 0.1.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double shortest = 0.0;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

Json RecordJson::DoubleValue(double value) {
    if (!std::isfinite(value)) {
        ++nonFiniteWrites_;
        return nullptr;
    }
    return value;
}

// Sends the local time through the device clock and back to get the offset in force at that date,
// which can differ from today's where summer time applies.
int RecordJson::UtcOffsetSeconds(const DateTime& local) {
    engine::DateTimeParts parts;
    parts.year = local.Year();
    parts.month = local.Month();
    parts.day = local.Day();
    parts.hour = local.Hour();
    parts.minute = local.Minute();
    parts.second = local.Second();
    return engine::DeviceClock::ToLocal(engine::DeviceClock::FromLocal(parts)).utcOffsetSeconds;
}

std::string RecordJson::DateText(const DateTime& value, JsonDates dates) {
    // The upload form ends at whole seconds and carries neither fraction nor zone.
    if (dates == JsonDates::Upload) return value.ToString("yyyy-MM-dd HH:mm:ss");
    std::string text = value.ToString("yyyy-MM-ddTHH:mm:ss");
    if (const std::int64_t fraction = value.Ticks() % DateTime::TicksPerSecond; fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros must be restored before trailing ones are dropped: a fraction of 50000
        // ticks becomes 0050000 and then .005, where unpadded digits would read as .5.
        digits.insert(0, 7 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    // The minimum date stands for "never set": it carries no zone, like an unset date should.
    if (value.Ticks() == 0) return text;
    const int offset = UtcOffsetSeconds(value);
    // The sign is written separately, so the digits come from the absolute value. An offset of
    // 19800 seconds is 330 minutes and gives +05:30; -12600 gives -03:30.
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    char zone[8];
    zone[0] = offset < 0 ? '-' : '+';
    zone[1] = static_cast<char>('0' + minutes / 600);
    zone[2] = static_cast<char>('0' + minutes / 60 % 10);
    zone[3] = ':';
    zone[4] = static_cast<char>('0' + minutes % 60 / 10);
    zone[5] = static_cast<char>('0' + minutes % 10);
    zone[6] = '\0';
    return text + zone;
}

std::optional<std::int64_t> RecordJson::ParseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is skipped by hand.
    if (*first == '+') ++first;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Requires the whole text to be used up: "12a" is refused, not read as 12.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::string RecordJson::JoinPath(std::string_view head, const std::string& why) {
    // A reason that starts with a path step is glued on, so "datas" and "[2]: bad" become
    // "datas[2]: bad"; other reasons follow a colon.
    if (why.starts_with(".") || why.starts_with("[")) return std::string(head) + why;
    return std::string(head) + ": " + why;
}

bool RecordJson::ReadInt64(const Json& json, std::int64_t min, std::int64_t max, std::int64_t& out,
                           std::string& error) {
    std::optional<std::int64_t> value;
    // The library also reports unsigned numbers as integers, so they are kept out here and get
    // their own range check below.
    if (json.is_number_integer() && !json.is_number_unsigned()) {
        value = json.get<std::int64_t>();
    } else if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            value = static_cast<std::int64_t>(u);
        }
    } else if (json.is_number_float()) {
        // 3.0 is an integer; 3.5 is not.
        const double d = json.get<double>();
        // The bounds lie just inside the 64-bit range, because casting a double beyond it is
        // undefined.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) {
            value = static_cast<std::int64_t>(d);
        }
    } else if (json.is_string()) {
        value = CFunc::ParseInt64(json.get<std::string>());
    } else {
        error = "expected an integer";
        return false;
    }
    // An empty value means that the number or text had no 64-bit integer form; it shares the
    // message with values outside min and max.
    if (!value || *value < min || *value > max) {
        error =
            "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
            engine::BoundedJson::Describe(json);
        return false;
    }
    out = *value;
    return true;
}

bool RecordJson::ReadDouble(const Json& json, double& out, std::string& error) {
    if (json.is_number()) {
        out = json.get<double>();
        return true;
    }
    if (json.is_string()) {
        // "inf" and "nan" are texts, not numbers a record can write back.
        if (auto v = CFunc::ParseDouble(json.get<std::string>()); v && std::isfinite(*v)) {
            out = *v;
            return true;
        }
    }
    error = "expected a number, got " + engine::BoundedJson::Describe(json);
    return false;
}

bool RecordJson::ReadText(const Json& json, std::string& out, std::string& error) {
    if (json.is_string()) {
        out = json.get<std::string>();
        return true;
    }
    // Floats must be tested before the general number case below, which would also match them.
    // Integers and booleans keep their JSON spelling, such as 5 or true.
    if (json.is_number_float()) {
        out = CFunc::NumberText(json.get<double>());
        return true;
    }
    if (json.is_number() || json.is_boolean()) {
        out = json.dump();
        return true;
    }
    error = "expected a text, got " + engine::BoundedJson::Describe(json);
    return false;
}

bool RecordJson::ReadDate(const Json& json, DateTime& out, std::string& error) {
    if (json.is_string()) {
        if (auto parsed = DateTime::Parse(json.get<std::string>())) {
            out = *parsed;
            return true;
        }
    }
    error = "expected a date, got " + engine::BoundedJson::Describe(json);
    return false;
}

std::optional<Json> RecordJson::ParseObject(std::string_view text, std::string* error) {
    std::string why;
    auto json = engine::BoundedJson::Parse<Json>(text, &why);
    if (json && json->is_object()) return json;
    // Valid JSON with another root, such as an array, is refused too, with its own message; error
    // is written only on failure.
    if (error) *error = json ? "expected a JSON object, got " + engine::BoundedJson::Describe(*json) : why;
    return std::nullopt;
}
