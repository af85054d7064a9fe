// The table package: the LZMA wrapper with its container, and the container alone.
#include "FuzzTarget.h"
#include "startup/JsonPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    (void)JsonPackage::ReadPackage(bytes, &error);
    if (auto pkg = JsonPackage::GetJsonFromPkg(bytes, &error)) {
        JsonPackage::PkgVerList versions;
        for (const auto& name : pkg->list) {
            (void)JsonPackage::ShouldUseEntry(name, versions);
            if (JsonPackage::EntryBase(name) == "verjsons") (void)JsonPackage::ApplyVerJsons(pkg->data[name], versions);
        }
    }
    return 0;
}
