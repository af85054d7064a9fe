// game.json as the content server (or the saved copy) gives it, and the package list inside.
#include "FuzzTarget.h"
#include "data/PkgDataList.h"
#include "data/configJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto config = configJson::FromText(FuzzText(data, size), &error)) (void)config->ToString();
    (void)PkgDataList::FromJson(FuzzText(data, size), &error);
    return 0;
}
