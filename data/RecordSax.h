#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/SaxKind.h"

// Reads a JSON list of table rows straight into the records, event by event, without building a
// JSON tree first: the start-up path for the big tables of the package. It reads the members the
// tree reader (RecordJson::Read) would, with the same conversions (a number or true/false in a
// text column becomes its text, null keeps the default, unknown members are skipped).
//
// Anything out of the ordinary gives up rather than guess: a syntax error, a value of the wrong
// kind, a member given twice in one object, a kind it does not fill, or more nesting or values
// than engine::BoundedJson allows. The caller then reads the text the tree way, which reports
// the fault with its usual words, so bad input is logged exactly as before.
class RecordSax {
public:
    // True when the whole text is a list of R and every row was read; `rows` then holds them
    // appended. On false `rows` may hold a part and must be thrown away.
    template <class R>
    static bool ReadList(std::string_view text, std::vector<R>& rows) {
        const SaxKind* kind = SaxKindOf<std::vector<R>>();
        return kind && Read(text, kind, &rows);
    }

    // The kind `root` over the value at `place`; the root value must be a list or a record.
    static bool Read(std::string_view text, const SaxKind* root, void* place);

    // nlohmann's event interface.
    bool null();
    bool boolean(bool value);
    bool number_integer(std::int64_t value);
    bool number_unsigned(std::uint64_t value);
    bool number_float(double value, const std::string& raw);
    bool string(std::string& value);
    template <class Binary>
    bool binary(Binary&) {
        return false;
    }
    bool start_object(std::size_t);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    RecordSax(const SaxKind* root, void* place) : root_(root), rootPlace_(place) {}

    // An open list or record.
    struct Frame {
        const SaxKind* kind;
        void* place;
        int member = -1;  // the record member the next value fills; kSkip for one it lacks
        int hint = 0;
        std::uint64_t seen = 0;  // members given so far
    };
    static constexpr int kSkip = -2;

    enum class Route { Fill, Skip, Fail };
    // Where the value that starts now goes.
    Route Next(const SaxKind*& kind, void*& place);
    bool Count();
    bool Text(std::string&& text);
    bool Open(SaxKind::Shape shape);
    bool Close();

    const SaxKind* root_;
    void* rootPlace_;
    bool rootTaken_ = false;
    std::vector<Frame> stack_;
    // Open lists and objects inside a skipped member.
    std::size_t skipDepth_ = 0;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
};
