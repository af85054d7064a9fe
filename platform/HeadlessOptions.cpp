#include "platform/HeadlessOptions.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<HeadlessOptions> HeadlessOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    HeadlessOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a;
        std::optional<std::string> inlineValue;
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
            out = args[++i];
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--realtime") {
            o.realtime = true;
        } else if (name == "--content") {
            if (!value(o.contentFolder)) return std::nullopt;
        } else if (name == "--data") {
            if (!value(o.dataFolder)) return std::nullopt;
        } else if (name == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (name == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (name == "--server") {
            if (!value(o.serverBase)) return std::nullopt;
        } else if (name == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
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

std::string HeadlessOptions::Usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Runs the restaurant game headless.\n\n"
           "  --content DIR    packaged game files (default: the bundled content)\n"
           "  --data DIR       saves and settings (default: a per-user folder, kept between runs)\n"
           "  --seconds S      run for S seconds of game time (default 30)\n"
           "  --frames N       run for N frames instead\n"
           "  --seed N         seed of the random generator (default 1): same seed and input, same run\n"
           "  --realtime       pace frames on the wall clock instead of the virtual 1/60 s clock\n"
           "  --input FILE     play a scripted input file\n"
           "  --server URL     content-server base address (overrides the built-in one)\n"
           "  --log FILE       also write the log to FILE\n"
           "  --help           show this text\n";
}

}  // namespace platform
