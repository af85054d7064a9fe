/*
 * Builds sprites in two ways, from a rectangle of a run-time texture or from a JSON entry. Both
 * check their input before making anything and answer null on failure; Create logs the reason,
 * while FromJson hands it to the caller as text.
 */
#include "engine/render/Sprite.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/system/Log.h"

namespace engine {

Sprite::Sprite(std::string name, glm::ivec2 size, std::string atlasTag)
    : name_(std::move(name)), size_(size), atlasTag_(std::move(atlasTag)) {}

std::shared_ptr<Sprite> Sprite::Create(Texture2DPtr texture, const glm::vec4& rect, const glm::vec2& pivot) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // Written as what must hold, so a NaN in the rectangle is refused too. In a texture 64 wide, x
    // 60 with width 4 fits and width 5 does not.
    const bool inside = rect.x >= 0.0f && rect.y >= 0.0f && rect.z >= 1.0f && rect.w >= 1.0f &&
                        rect.x + rect.z <= float(texture->width()) && rect.y + rect.w <= float(texture->height());
    if (!inside) {
        Log::Error("Sprite.Create: the rectangle is not inside the texture \"" + texture->name() + "\"");
        return nullptr;
    }
    // The size drops any fraction, so a width of 16.5 gives 16, while rect_ keeps the exact value.
    // The texture's name is read before the pointer is moved away.
    auto sprite = std::make_shared<Sprite>(texture->name(), glm::ivec2(int(rect.z), int(rect.w)));
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    return sprite;
}

namespace {

// Accepts a whole number from 0 to the largest int and leaves out untouched otherwise.
bool ReadPixels(const nlohmann::json& value, int& out) {
    if (value.is_number_float()) {
        // "64.0" counts as a whole number, as it does for component fields.
        const double d = value.get<double>();
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. 64.0 passes; 64.5 and -1.0 do not.
        if (!std::isfinite(d) || std::floor(d) != d || d < 0.0 || d > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(d);
        return true;
    }
    if (!value.is_number_integer()) return false;
    // Unsigned values are read in their own type, so one beyond the signed 64-bit range cannot
    // turn negative before the comparison.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    const auto v = value.get<std::int64_t>();
    if (v < 0 || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Stops at the first problem; error starts with the member at fault, or names none when the entry
// is no object, and is not touched on success.
std::shared_ptr<Sprite> Sprite::FromJson(const nlohmann::json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "expected {\"name\": ..., \"size\": [width, height]}";
        return nullptr;
    }
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        error = ".name: expected the sprite's name";
        return nullptr;
    }
    glm::ivec2 size{0, 0};
    auto sizeIt = entry.find("size");
    // The length is tested before the elements are read. A size of 0 is accepted.
    if (sizeIt == entry.end() || !sizeIt->is_array() || sizeIt->size() != 2 || !ReadPixels((*sizeIt)[0], size.x) ||
        !ReadPixels((*sizeIt)[1], size.y)) {
        error = ".size: expected [width, height] in whole pixels";
        return nullptr;
    }
    std::string tag;
    // A missing tag is fine and stays empty, but one of another type, null included, refuses the
    // sprite.
    if (auto atlas = entry.find("atlas"); atlas != entry.end()) {
        if (!atlas->is_string()) {
            error = ".atlas: expected an atlas tag";
            return nullptr;
        }
        tag = atlas->get<std::string>();
    }
    return std::make_shared<Sprite>(name->get<std::string>(), size, std::move(tag));
}

}  // namespace engine
