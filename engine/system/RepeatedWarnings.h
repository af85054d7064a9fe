#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The warnings of one read of an outside file (an input script, a content file), collapsed per
// kind: the first kShownPerKind of a kind are logged as they come, the rest only counted, and
// one line at the end (Flush, or the destructor) tells how many more there were. Kinds are the
// callers' fixed words ("unknown member"), so the memory stays a few counters.
class RepeatedWarnings {
public:
    static constexpr std::size_t kShownPerKind = 10;

    explicit RepeatedWarnings(std::string source) : source_(std::move(source)) {}
    ~RepeatedWarnings() { Flush(); }
    RepeatedWarnings(const RepeatedWarnings&) = delete;
    RepeatedWarnings& operator=(const RepeatedWarnings&) = delete;

    void Warn(std::string_view kind, std::string_view message);
    // "<source>: 99990 more warnings of the kind "unknown member" not shown", per kind, once.
    void Flush();

private:
    struct Kind {
        std::string name;
        std::size_t count = 0;
    };
    std::string source_;
    std::vector<Kind> kinds_;
};

}  // namespace engine
