#pragma once

// Each file here is one fuzz target: libFuzzer's entry point over one reader of outside input.
// Under clang's fuzz preset each is a libFuzzer program; otherwise it is linked with
// ReplayMain.cpp, which runs every file of its seed corpus and its crash folder once, so a fault
// once found stays fixed (the FuzzReplay.* tests).
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline std::string_view FuzzText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
