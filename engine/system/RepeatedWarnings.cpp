/*
 * Finds a kind's counter by linear search, adding it on first sight, and lets the count decide
 * whether to log.
 */
#include "engine/system/RepeatedWarnings.h"

#include "engine/system/Log.h"

namespace engine {

void RepeatedWarnings::Warn(std::string_view kind, std::string_view message) {
    Kind* found = nullptr;
    for (Kind& k : kinds_)
        if (k.name == kind) found = &k;
    if (!found) found = &kinds_.emplace_back(Kind{std::string(kind), 0});
    if (++found->count <= kShownPerKind) Log::Warning(message);
}

void RepeatedWarnings::Flush() {
    for (Kind& k : kinds_) {
        if (k.count > kShownPerKind)
            Log::Warning(source_ + ": " + std::to_string(k.count - kShownPerKind) + " more warnings of the kind \"" +
                         k.name + "\" not shown");
        // The entry stays but its count restarts, so a second Flush, such as the destructor's,
        // repeats nothing.
        k.count = 0;
    }
}

}  // namespace engine
