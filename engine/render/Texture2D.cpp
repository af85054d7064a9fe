/*
 * Pixel storage for a run-time texture, held as one array, row after row. Colours given to
 * SetPixel, SetPixels and Fill pass through Quantise, so a read returns the rounded value and not
 * the exact one written.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Log.h"

namespace engine {

Texture2D::Texture2D(int width, int height, bool mipChain, std::string name)
    : mipChain_(mipChain), name_(std::move(name)) {
    if (width < 1 || height < 1) {
        Log::Error("Texture2D \"" + name_ + "\": a size of " + std::to_string(width) + " x " + std::to_string(height) +
                   " has no pixel; made 1 x 1");
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    width_ = width;
    height_ = height;
    // Starts as transparent black. The casts come before the multiplication so that a large size
    // does not overflow int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), glm::vec4(0.0f));
}

glm::vec4 Texture2D::Quantise(const glm::vec4& color) {
    glm::vec4 out;
    for (int i = 0; i < 4; ++i) {
        // NaN and both infinities become 0, so positive infinity does not end up as 1. The test
        // has to come first, as clamp would let NaN through.
        const float c = std::isfinite(color[i]) ? std::clamp(color[i], 0.0f, 1.0f) : 0.0f;
        // Rounds to the nearest of 256 steps: 0.5 becomes 127.5, then 128, and is kept as 128/255,
        // about 0.502.
        out[i] = std::round(c * 255.0f) / 255.0f;
    }
    return out;
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    // In a texture 4 wide, x = 1 and y = 2 give index 9.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = Quantise(color);
}

bool Texture2D::SetPixels(const std::vector<glm::vec4>& colors) {
    // Checked before the first write, so a refused call leaves the old pixels whole.
    if (colors.size() != pixels_.size()) {
        Log::Error("Texture2D \"" + name_ + "\": " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(pixels_.size()) + " pixels; not set");
        return false;
    }
    for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Quantise(colors[i]);
    return true;
}

void Texture2D::Fill(const glm::vec4& color) { std::fill(pixels_.begin(), pixels_.end(), Quantise(color)); }

}  // namespace engine
