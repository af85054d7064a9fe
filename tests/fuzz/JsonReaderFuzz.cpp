// The bounded JSON reader itself, in both tree kinds.
#include "FuzzTarget.h"
#include "engine/system/BoundedJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto json = engine::BoundedJson::Parse<nlohmann::json>(FuzzText(data, size), &error)) {
        (void)engine::BoundedJson::Describe(*json);
        (void)json->dump();  // bounded depth: never overflows the stack
    }
    (void)engine::BoundedJson::Parse<nlohmann::ordered_json>(FuzzText(data, size), &error);
    return 0;
}
