/*
 * Checks a JSON text against a limit on its number of values by running the parser in its event
 * mode, with a handler that only counts. Each callback's result tells the parser whether to go on,
 * so a text over the limit is read no further than the value that broke it.
 */
#include "engine/content/ContentValues.h"

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Counts values and stops the parse at the first one over the limit.
class Counter {
public:
    using json = nlohmann::json;
    explicit Counter(std::size_t max) : max_(max) {}

    bool null() { return Count(); }
    bool boolean(bool) { return Count(); }
    bool number_integer(json::number_integer_t) { return Count(); }
    bool number_unsigned(json::number_unsigned_t) { return Count(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Count(); }
    bool string(json::string_t&) { return Count(); }
    bool binary(json::binary_t&) { return Count(); }
    bool start_object(std::size_t) { return Count(); }
    // Keys and closing brackets are not values: {"a": [1, 2]} counts as four, the object, the
    // array and two numbers.
    bool key(json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return Count(); }
    bool end_array() { return true; }
    // Stops the parse without setting over_, so a malformed text still passes unless it went over
    // the limit before the error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool over() const { return over_; }

private:
    bool Count() {
        if (++values_ <= max_) return true;
        over_ = true;
        return false;
    }
    std::size_t max_;
    std::size_t values_ = 0;
    bool over_ = false;
};

}  // namespace

bool ContentValues::AtMost(std::string_view text, std::size_t max) {
    Counter counter(max);
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &counter);
    } catch (const nlohmann::json::exception&) {
        return true;  // not JSON: the tree reader tells why
    }
    return !counter.over();
}

}  // namespace engine
