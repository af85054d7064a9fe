// Content files: scene bundles and input scripts.
#include "FuzzTarget.h"
#include "engine/content/BundleContent.h"
#include "engine/input/InputScript.h"

// Both parsers get the same bytes, whatever the format. Their results are dropped: a refused input
// is a normal outcome, and only a fault counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = FuzzText(data, size);
    std::string error;
    engine::BundleContent content;
    (void)engine::BundleContent::Parse(text, "fuzz.ab", content, error);
    (void)engine::InputScript::Parse(text, "fuzz.json", error);
    return 0;
}
