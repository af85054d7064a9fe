/*
 * Holds one process-wide table of layer names and answers lookups in both directions by index or
 * linear search. The table starts from the fixed names on first use. SetLayerName changes
 * game-layer slots, and ResetNames overwrites the whole table. Masks are built by turning each
 * name into an index and then into one bit.
 */
#include "engine/object/LayerMask.h"

#include <array>

#include "engine/system/Log.h"

namespace engine {

namespace {

using Names = std::array<std::string, LayerMask::kLayerCount>;

Names FixedNames() {
    Names names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

Names& Table() {
    static Names names = FixedNames();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    const Names& names = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name gives -1, for which Of returns 0. "Default" and "UI" give 1 | 32 = 33.
    for (std::string_view name : names) mask |= Of(NameToLayer(name));
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " can't be named (game layers are 8-31)");
        return false;
    }
    // An empty name comes back as -1, so several layers can be cleared without counting as
    // duplicates.
    const int other = NameToLayer(name);
    if (other >= 0 && other != layer) {
        Log::Error("LayerMask: \"" + name + "\" already names layer " + std::to_string(other));
        return false;
    }
    Table()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetNames() { Table() = FixedNames(); }

}  // namespace engine
