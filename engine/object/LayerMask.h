#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers by name. Layers 0-7 have the engine's fixed names ("Default" 0,
// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5; 3, 6 and 7 unnamed); 8-31 are the
// game's, named at start-up (SetLayerName). A mask has bit n set for layer n, as ray casts take it.
// The names are process-wide, like the project's settings they stand for.
struct LayerMask {
    std::uint32_t value = 0;

    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;

    // -1 for a name no layer has (or an empty one).
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or one out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Mask of one layer; 0 out of range.
    static constexpr std::uint32_t Of(int layer) {
        return layer >= 0 && layer < kLayerCount ? (std::uint32_t{1} << layer) : 0;
    }
    static bool Contains(std::uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }

    // Names a game layer (8-31). False, logged, for a fixed layer, an index out of range, or a
    // name another layer already has. An empty name clears the layer's name.
    static bool SetLayerName(int layer, std::string name);
    // Back to the engine's fixed names only (tests).
    static void ResetNames();
};

}  // namespace engine
