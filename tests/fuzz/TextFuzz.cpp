// Texts from the server that end up as paths or shown strings: cache paths, placeholders.
#include <vector>

#include "FuzzTarget.h"
#include "startup/CachePath.h"
#include "startup/GPLocalizeMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzText(data, size);
    std::string why;
    (void)CachePath::IsSafe(text, &why);
    (void)CachePath::Under("/data", text, &why);
    (void)GPLocalizeMgr::Format(text, {"a", "bb", "ccc"});
    return 0;
}
