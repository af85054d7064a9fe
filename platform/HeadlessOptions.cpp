/*
 * Turns the arguments of the headless program into a HeadlessOptions, or into one error text for
 * the first argument it can't accept. Parse walks the list once, left to right, and takes a value
 * either from the same argument after "=" or from the one that follows. Numbers go through one
 * strict parser that must use up the whole text, and the clock start has its own parser for its
 * two forms. Options that were not given keep the struct's initial values, so filling in a default
 * folder, address or run length is left to the caller.
 */
#include "platform/HeadlessOptions.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/frame/DeviceClock.h"

namespace platform {

namespace {

#ifdef RESTAURANT_CONTENT_SERVER
// The macro has to expand to a quoted string literal. Only the help text uses this address:
// without --server, Parse leaves serverBase empty instead of copying it there.
constexpr const char* kBuiltInServer = RESTAURANT_CONTENT_SERVER;
#else
constexpr const char* kBuiltInServer = "http://127.0.0.1:8080";
#endif

// Accepts the text only if the number reaches its last character, so "30s", " 30", "+30" and ""
// all fail, as does a value too large for T. On false, out may still have changed: "12x" leaves 12
// in it, so callers must look at the result first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// A repeated option overwrites the earlier one: "--seed 1 --seed 2" gives 2. --help doesn't end
// the loop, so a bad argument after it still makes the whole parse fail.
std::optional<HeadlessOptions> HeadlessOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    HeadlessOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a;
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so a value may hold more of them: "--input=a=b" gives the
        // name "--input" and the value "a=b". Arguments that don't start with "--" stay whole.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so that the value is not read as an option next. It
            // is taken whatever it looks like, which is what lets "--seed -5" work.
            out = args[++i];
            return true;
        };
        // An empty path or address would quietly mean "the default": refused instead.
        auto nonEmpty = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) {
                error = name + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        // A flag is on by being there: "--realtime=0" would read as off and turn it on.
        auto flag = [&](bool& out) {
            if (inlineValue) {
                error = name + " takes no value, not \"" + *inlineValue + "\"";
                return false;
            }
            out = true;
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return std::nullopt;
        } else if (name == "--realtime") {
            if (!flag(o.realtime)) return std::nullopt;
        } else if (name == "--strict") {
            if (!flag(o.strict)) return std::nullopt;
        } else if (name == "--content") {
            if (!nonEmpty(o.contentFolder)) return std::nullopt;
        } else if (name == "--data") {
            if (!nonEmpty(o.dataFolder)) return std::nullopt;
        } else if (name == "--log") {
            if (!nonEmpty(o.logFile)) return std::nullopt;
        } else if (name == "--input") {
            if (!nonEmpty(o.inputFile)) return std::nullopt;
        } else if (name == "--server") {
            if (!nonEmpty(o.serverBase)) return std::nullopt;
        } else if (name == "--dump") {
            if (!nonEmpty(o.dumpFile)) return std::nullopt;
        } else if (name == "--clock-start") {
            if (!value(v)) return std::nullopt;
            o.clockStart = ParseClockStart(v);
            if (!o.clockStart) {
                error = "--clock-start takes a UTC time (2026-12-28T09:30:00Z) or Unix seconds >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (name == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            // The number parser accepts "inf" and "nan", and NaN would pass the test for < 0,
            // hence the finite check. Zero is allowed.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds takes a number of seconds >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (name == "--frames") {
            std::int64_t f = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, f) || f < 0) {
                error = "--frames takes a whole number >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
            // Kept beside seconds when both are given, in either order; Parse doesn't choose
            // between them.
            o.frames = f;
        } else if (name == "--seed") {
            std::int32_t s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s)) {
                error = "--seed takes a 32-bit whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

std::optional<std::int64_t> HeadlessOptions::ParseClockStart(const std::string& text) {
    std::int64_t seconds = 0;
    // A text that is a number as a whole is settled here, so "-5" is refused without being tried
    // as a date. "2026-12-28T09:30:00Z" stops parsing at the first "-" and goes on to the date
    // form below.
    if (ParseNumber(text, seconds)) return seconds >= 0 ? std::optional(seconds) : std::nullopt;
    // YYYY-MM-DDTHH:MM:SSZ, every field its exact width.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t width, int& out) {
        const std::string part = text.substr(at, width);
        // The digit check is needed because the number parser takes a minus sign: a minute of "-5"
        // fits the width and would pass the range test below, which has no lower bound for hour,
        // minute and second.
        return part.find_first_not_of("0123456789") == std::string::npos && ParseNumber(part, out);
    };
    engine::DateTimeParts utc;
    if (!field(0, 4, utc.year) || !field(5, 2, utc.month) || !field(8, 2, utc.day) || !field(11, 2, utc.hour) ||
        !field(14, 2, utc.minute) || !field(17, 2, utc.second))
        return std::nullopt;
    if (utc.year < 1970 || utc.month < 1 || utc.month > 12 || utc.day < 1 || utc.hour > 23 || utc.minute > 59 ||
        utc.second > 59)
        return std::nullopt;
    const auto time = engine::DeviceClock::FromUtc(utc);
    // A day beyond its month would roll over into the next: refused instead.
    const engine::DateTimeParts back = engine::DeviceClock::ToUtc(time);
    // 2026-02-30 comes back as 2 March, so the month differs and the text is refused. This is also
    // the only upper limit on the day.
    if (back.month != utc.month || back.day != utc.day) return std::nullopt;
    // Both forms give the same kind of result: "2026-12-28T09:30:00Z" and "1798450200" name the
    // same moment.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The defaults quoted in the text are typed by hand, apart from the server address. Seed 1 repeats
// the struct's initial value, while the 30 seconds are not set by Parse, which leaves seconds
// empty; a changed default has to be changed here too.
std::string HeadlessOptions::Usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Runs the restaurant game headless.\n\n"
           "  --content DIR    packaged game files (default: the bundled content)\n"
           "  --data DIR       saves and settings (default: a per-user folder, kept between runs)\n"
           "  --seconds S      run for S seconds (default 30), counted on the unscaled clock, so\n"
           "                   that a run ends even while game time stands still\n"
           "  --frames N       run for N frames instead (wins over --seconds)\n"
           "  --seed N         seed of the random generator (default 1): same seed and input, same run\n"
           "  --clock-start T  the device clock reads T at the start (2026-12-28T09:30:00Z or Unix\n"
           "                   seconds) and then goes on with the run's clock, so two runs see the\n"
           "                   same dates (offline time included)\n"
           "  --dump FILE      at the end, write the player's saved records to FILE, unscrambled and\n"
           "                   with sorted members, for comparing two runs\n"
           "  --realtime       pace frames on the wall clock instead of the virtual 1/60 s clock\n"
           "  --input FILE     play a scripted input file\n"
           "  --server URL     content-server base address (overrides the built-in " +
           std::string(kBuiltInServer) +
           "); https, or\n"
           "                   http on a loopback address (127.x.x.x, localhost, [::1]) only\n"
           "  --log FILE       also write the log to FILE (appended to, across runs)\n"
           "  --strict         end with status 1 when the log holds a warning or an error (a tap on\n"
           "                   a node that is not there, say), so that a broken script is found\n"
           "  --help           show this text\n"
           "\n"
           "SIGINT or SIGTERM ends the run like quitting the game (settings and saves are written);\n"
           "a second one ends it at once.\n"
           "Exit status: 0 the run went through and its saves were written; 1 the run could not\n"
           "start (unusable data folder, log file, server address, input script or content) or a\n"
           "save failed, or the game's configuration could be had from no source (content server,\n"
           "saved copy), or --strict found a warning; 2 bad options; 128+N stopped by signal N\n"
           "after saving. A run ends after its --seconds of run time even while game time stands\n"
           "still (an open card draw stops it), and prints a summary of what the game did.\n";
}

}  // namespace platform
