#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// A texture made at run time: width x height pixels, 8 bits per channel with alpha, kept as
// colours (0..1, quantised to 8 bits on write, as the pixels would be stored). Pixel writes change
// the copy in memory; Apply uploads it, counted in uploadCount (nothing is drawn). Rows run from
// the bottom. A size below 1 in either direction is refused (logged) and makes a 1 x 1 texture.
class Texture2D {
public:
    Texture2D(int width, int height, bool mipChain = false, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool mipChain() const { return mipChain_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    glm::vec4 GetPixel(int x, int y) const;
    // Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, const glm::vec4& color);
    // Every pixel, row by row from the bottom.
    const std::vector<glm::vec4>& GetPixels() const { return pixels_; }
    // Refused (logged) unless there is one colour per pixel.
    bool SetPixels(const std::vector<glm::vec4>& colors);
    void Fill(const glm::vec4& color);

    void Apply() {
        ++uploadCount_;
        uploaded_ = pixels_;
    }
    int uploadCount() const { return uploadCount_; }
    // The pixels as last uploaded.
    const std::vector<glm::vec4>& uploadedPixels() const { return uploaded_; }

    static glm::vec4 Quantise(const glm::vec4& color);

private:
    int width_ = 1;
    int height_ = 1;
    bool mipChain_ = false;
    std::string name_;
    std::vector<glm::vec4> pixels_;
    std::vector<glm::vec4> uploaded_;
    int uploadCount_ = 0;
};

using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
