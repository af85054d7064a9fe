#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The one reader for JSON that comes from outside the program (saves, the configuration, server
// replies, packages, content files, input scripts). A tree as deep as the input would let a few
// kilobytes of "[" overflow the stack of every later copy, dump or destructor and take gigabytes,
// so nesting is refused past a depth the formats never need. Every parser exception (syntax,
// numbers too large, bad UTF-8) becomes an error text with the byte position; nothing throws.
class BoundedJson {
public:
    // Deeper than any of the game's formats go (a scene is the deepest, about a dozen levels).
    static constexpr std::size_t kMaxDepth = 64;
    // Values in one text, so that a wide text cannot take hundreds of megabytes as a tree either
    // (the game's largest table holds a few tens of thousands).
    static constexpr std::size_t kMaxValues = std::size_t{1} << 19;

    // The parsed value, or nothing with *error set: the parser's "parse error at line L, column
    // C: ...", or "at byte N: reason" for the rest (nesting, numbers too large).
    template <class J = nlohmann::json>
    static std::optional<J> Parse(std::string_view text, std::string* error = nullptr,
                                  std::size_t maxDepth = kMaxDepth);

    // Where the nesting first passes maxDepth (outside strings), or nothing when it never does.
    static std::optional<std::size_t> DepthExceededAt(std::string_view text, std::size_t maxDepth);
    // The parser's message without its "[json.exception.parse_error.101] " prefix.
    static std::string Reason(const char* what);
    // A short description of a value for an error text: its kind, and for a scalar its text cut
    // short. Never the whole of a list or an object.
    template <class J>
    static std::string Describe(const J& value);
    static std::string Shorten(std::string text, std::size_t max = 80);

private:
    template <class J>
    class Sax;
};

template <class J>
class BoundedJson::Sax {
public:
    Sax(J& root, std::size_t maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return Count() && dom_.null(); }
    bool boolean(bool v) { return Count() && dom_.boolean(v); }
    bool number_integer(typename J::number_integer_t v) { return Count() && dom_.number_integer(v); }
    bool number_unsigned(typename J::number_unsigned_t v) { return Count() && dom_.number_unsigned(v); }
    bool number_float(typename J::number_float_t v, const typename J::string_t& s) { return Count() && dom_.number_float(v, s); }
    bool string(typename J::string_t& v) { return Count() && dom_.string(v); }
    bool binary(typename J::binary_t& v) { return Count() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
    bool key(typename J::string_t& v) { return dom_.key(v); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
        position_ = position;
        error_ = Reason(ex.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    bool tooMany() const { return tooMany_; }
    std::size_t position() const { return position_; }
    const std::string& error() const { return error_; }

private:
    bool Count() {
        if (++values_ > kMaxValues) {
            tooMany_ = true;
            return false;
        }
        return true;
    }
    bool Enter() {
        if (!Count()) return false;
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<J> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
    bool tooDeep_ = false;
    bool tooMany_ = false;
    std::size_t position_ = 0;
    std::string error_;
};

template <class J>
std::optional<J> BoundedJson::Parse(std::string_view text, std::string* error, std::size_t maxDepth) {
    J root;
    Sax<J> sax(root, maxDepth);
    bool ok = false;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = Reason(e.what());
        return std::nullopt;
    }
    if (ok && sax.error().empty()) return root;
    if (error) {
        if (sax.tooDeep()) {
            const auto at = DepthExceededAt(text, maxDepth);
            *error = "at byte " + std::to_string(at.value_or(0)) + ": nested deeper than " +
                     std::to_string(maxDepth) + " levels";
        } else if (sax.tooMany()) {
            *error = "more than " + std::to_string(kMaxValues) + " values";
        } else if (sax.error().starts_with("parse error")) {
            *error = sax.error();  // it gives the line and column itself
        } else {
            *error = "at byte " + std::to_string(sax.position()) + ": " + sax.error();
        }
    }
    return std::nullopt;
}

template <class J>
std::string BoundedJson::Describe(const J& value) {
    switch (value.type()) {
        case J::value_t::null: return "null";
        case J::value_t::object: return "an object";
        case J::value_t::array: return "a list";
        case J::value_t::string: return "the text " + Shorten(value.dump(-1, ' ', false, J::error_handler_t::replace));
        case J::value_t::binary: return "binary data";
        default: return Shorten(value.dump());
    }
}

}  // namespace engine
